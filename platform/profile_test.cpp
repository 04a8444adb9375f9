/*
 * Tests GetPrivateProfileString and GetPrivateProfileInt against one settings text that SetUp
 * writes into a fresh temporary folder before each test. The fixture's Get helper reads into a
 * 64-byte buffer and checks that the returned count equals the length of the terminated string, so
 * every string case also checks the count. The cases cover case-blind names, trimming, quote
 * removal, defaults, cutting to the buffer, integer parsing, a UTF-8 byte order mark and
 * backslashed paths.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/testing/isolated_env.h"

namespace qx::plat {
namespace {

// Windows line ends, blanks around names and values, case-mixed names, a repeated section and quotes.
const char kSettings[] =
    "[Debug]\r\n"
    "  Level = 3  \r\n"
    "LogPath=c:\\temp\\out.log\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"open\r\n"
    "Empty=\r\n"
    "Negative=-42kB\r\n"
    "Words=abc\r\n"
    "Huge=99999999999\r\n"
    "NoEquals\r\n"
    "[ Other Section ]\n"
    "Level=7\n"
    "[debug]\r\n"
    "Late=1\r\n";

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = folder_.path() + "settings.ini";
    // sizeof kSettings - 1 leaves out the array's terminating NUL, so the file ends at the last
    // line break.
    ASSERT_TRUE(WriteWholeFile(file_, kSettings, sizeof kSettings - 1));
  }
  // `size` must not exceed 64, the length of `buffer`.
  std::string Get(const char* section, const char* key, const char* def = "dflt", uint32_t size = 64) {
    char buffer[64];
    uint32_t n = GetPrivateProfileString(section, key, def, buffer, size, file_);
    // The count excludes the terminator.
    EXPECT_EQ(n, std::string(buffer).size());
    return buffer;
  }
  testing::TempFolder folder_;
  std::string file_;
};

TEST_F(ProfileTest, StringValuesFollowWindowsRules) {
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Debug", "Level", "3"},
      {"DEBUG", "level", "3"},                   // names compared without case
      {"Debug", "LogPath", "c:\\temp\\out.log"},  // values kept as written
      {"Debug", "Quoted", "  spaced  "},          // quotes removed, the blanks inside kept
      {"Debug", "Single", "x"},
      {"Debug", "Mismatched", "\"open"},
      {"Debug", "Empty", ""},                     // present but empty: not the default
      {"Other Section", "Level", "7"},            // blanks inside the brackets trimmed
      {"Debug", "NoEquals", "dflt"},
      {"Debug", "Missing", "dflt"},
      {"Nowhere", "Level", "dflt"},
      {"Debug", "Late", "dflt"},                  // only the first section of a name is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(Get(c.section, c.key), c.expected);
  }
}

TEST_F(ProfileTest, ValueIsCutToTheBufferAndTerminated) {
  // A size of 8 leaves room for 7 characters and the terminator, so "c:\temp" is kept and
  // "\out.log" is cut.
  EXPECT_EQ(Get("Debug", "LogPath", "dflt", 8), "c:\\temp");
  // The default is cut the same way: size 4 gives the 3 characters "def".
  EXPECT_EQ(Get("Debug", "Missing", "default", 4), "def");
  // A size of 1 holds only the terminator.
  EXPECT_EQ(Get("Debug", "Level", "dflt", 1), "");
  char untouched = 'z';
  // With size 0 nothing is written, not even a terminator, and the count is 0.
  EXPECT_EQ(GetPrivateProfileString("Debug", "Level", "", &untouched, 0, file_), 0u);
  EXPECT_EQ(untouched, 'z');
}

TEST_F(ProfileTest, DefaultIsUsedForMissingFileOrNullDefault) {
  char buffer[16];
  // A file that does not exist gives the default, trimmed from "9  " to "9", so the count is 1.
  EXPECT_EQ(GetPrivateProfileString("Debug", "Level", "9  ", buffer, sizeof buffer, folder_.path() + "none.ini"),
            1u);
  EXPECT_STREQ(buffer, "9");  // the default's trailing blanks are dropped
  // A null default acts as an empty one.
  EXPECT_EQ(GetPrivateProfileString("Debug", "Missing", nullptr, buffer, sizeof buffer, file_), 0u);
  EXPECT_STREQ(buffer, "");
}

// "-42kB" reads its leading number, "abc" and "'x'" give 0, an empty value gives the default
// (unlike the string case), and "99999999999" is clamped to INT32_MAX.
TEST_F(ProfileTest, IntegerValues) {
  struct Case {
    const char* key;
    int32_t expected;
  } cases[] = {
      {"Level", 3},      {"Negative", -42}, {"Words", 0},    {"Empty", 77},
      {"Missing", 77},   {"Huge", INT32_MAX}, {"Single", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(GetPrivateProfileInt("debug", c.key, 77, file_), c.expected);
  }
  EXPECT_EQ(GetPrivateProfileInt("Debug", "Level", 77, folder_.path() + "none.ini"), 77);
}

TEST_F(ProfileTest, FirstSectionIsReadBehindAUtf8ByteOrderMark) {
  // Without skipping the three mark bytes, "[Log]" would not start its line.
  const std::string marked = "\xEF\xBB\xBF[Log]\r\nOutput=1\r\nLogLevel=INFO\r\n";
  ASSERT_TRUE(WriteWholeFile(file_, marked.data(), marked.size()));
  EXPECT_EQ(GetPrivateProfileInt("Log", "Output", 0, file_), 1);
  EXPECT_EQ(Get("Log", "LogLevel"), "INFO");
}

TEST_F(ProfileTest, FilePathWithBackslashesNamesTheSameFile) {
  std::string windowsShaped = file_;
  // Only the separators change; the path is otherwise the same.
  for (char& ch : windowsShaped)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(GetPrivateProfileInt("Debug", "Level", 0, windowsShaped), 3);
}

}  // namespace
}  // namespace qx::plat
