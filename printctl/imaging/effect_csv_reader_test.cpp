/*
 * Checks ReadEffectParameterCsv against files written line by line into a temporary folder. Each
 * test starts from the generator's neutral file, replaces one data line or one column of a line,
 * reads it into a fresh block and checks the result code or the fields it filled. The fixture's
 * Read clears the block and sets its flags before every read. The reader uses the flags to decide
 * which columns are required, and it leaves untouched every entry beyond a column's line count.
 * Data line c sits at index 2 + c, after the two header lines.
 */
#include "imaging/effect_csv_reader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/effect_csv_writer.h"
#include "platform/testing/isolated_env.h"

namespace qx {
namespace {

using data::EffectCsvLine;
using data::NeutralEffectFile;

// A parameter file in a temporary folder, built line by line, and a zeroed block to read it into.
class EffectCsvReaderTest : public ::testing::Test {
 protected:
  EffectCsvReaderTest() : params_(std::make_unique<EffectParams>()) {}

  int Read(const std::vector<std::string>& lines, int flags = 0) {
    std::string text;
    for (const std::string& line : lines) text += line;
    // Binary mode, so the "\r" bytes that the carriage-return test inserts reach the file
    // unchanged on any platform.
    FILE* file = std::fopen(path_.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    *params_ = EffectParams{};
    // Set before the read: column 19 (M) is required only when flags has bit 0 or bit 1 set, and
    // column 20 (N) only when bit 1 is set.
    params_->flags = flags;
    return ReadEffectParameterCsv(path_.c_str(), params_.get());
  }

  // The neutral file with data line c replaced by `line`.
  static std::vector<std::string> WithLine(int c, const std::string& line) {
    std::vector<std::string> lines = NeutralEffectFile();
    lines[2 + c] = line;
    return lines;
  }

  // The neutral file with column `column` of line c set to `value`.
  static std::vector<std::string> WithValue(int column, int c, const std::string& value) {
    // Every other column keeps the neutral value for line c, so exactly one field differs from a
    // file that reads with 0.
    return WithLine(c, EffectCsvLine(c, [&](int col) {
                      return col == column ? value : data::NeutralEffectValue(col, c);
                    }));
  }

  // Declared before path_, whose initializer uses the folder; members are built in declaration
  // order.
  testing::TempFolder folder_;
  std::string path_ = folder_.path() + "effect.csv";
  std::unique_ptr<EffectParams> params_;
};

// Every column lands in its own field: integers column x 10000 + c (tables: c), reals column + c / 1000.
TEST_F(EffectCsvReaderTest, ReadsEachColumnIntoItsField) {
  std::vector<std::string> lines(data::kEffectCsvHeader, data::kEffectCsvHeader + 2);
  for (int c = 0; c < data::kEffectCsvLines; ++c) {
    lines.push_back(EffectCsvLine(c, [c](int column) {
      // Columns 1 to 6, 15 and 19 onward are the integer ones (A, B, C, the three input tables, I,
      // M, N); the rest are reals, in the order in which ReadDataLine fills them.
      const bool integer = column <= 6 || column == 15 || column >= 19;
      return integer ? std::to_string(column * 10000 + c) : std::to_string(column + c / 1000.0);
    }));
  }
  // Flags 2 makes both M and N required, so every column is read.
  ASSERT_EQ(Read(lines, 2), 0);
  const EffectParams& p = *params_;
  EXPECT_EQ(p.A[2729], 12729);
  EXPECT_EQ(p.B[7], 20007);
  EXPECT_EQ(p.C[300], 30300);
  // The table values stay below 65536 (at most 60000 + 255), so ToUShortChecked stores them
  // without clamping.
  EXPECT_EQ(p.inputTables[0][255], 40255);
  EXPECT_EQ(p.inputTables[1][0], 50000);
  EXPECT_EQ(p.inputTables[2][17], 60017);
  EXPECT_DOUBLE_EQ(p.D[255], 7.255);
  EXPECT_DOUBLE_EQ(p.E0[127], 8.127);
  EXPECT_DOUBLE_EQ(p.E1[1], 9.001);
  EXPECT_DOUBLE_EQ(p.E2[64], 10.064);
  EXPECT_DOUBLE_EQ(p.E3[0], 11.0);
  EXPECT_DOUBLE_EQ(p.F[10], 12.010);
  EXPECT_DOUBLE_EQ(p.G[5], 13.005);
  EXPECT_DOUBLE_EQ(p.H[3], 14.003);
  EXPECT_EQ(p.I[2], 150002);
  EXPECT_DOUBLE_EQ(p.J[4], 16.004);
  EXPECT_DOUBLE_EQ(p.K[71], 17.071);
  EXPECT_DOUBLE_EQ(p.L[100], 18.100);
  EXPECT_EQ(p.M[12], 190012);
  EXPECT_EQ(p.N[75], 200075);
  // What lies beyond a column's lines is not read.
  EXPECT_EQ(p.D[0], 7.0);
  EXPECT_EQ(p.M[0], 190000);
}

TEST_F(EffectCsvReaderTest, ReadsTheNeutralFile) {
  ASSERT_EQ(Read(NeutralEffectFile(), 2), 0);
  // At c = 10 table 1 holds (255 - 10) x 257 = 62965; table 2 spans the full 65535 to 0 at its two
  // ends.
  EXPECT_EQ(params_->inputTables[1][10], (255 - 10) * 257);
  EXPECT_EQ(params_->inputTables[2][0], 65535);
  EXPECT_EQ(params_->inputTables[2][255], 0);
  EXPECT_EQ(params_->H[0], 0.5);
  EXPECT_EQ(params_->J[1], 1.0);
  EXPECT_EQ(params_->N[19 + 3], 65000);
}

TEST_F(EffectCsvReaderTest, ResultCodes) {
  std::vector<std::string> lines = NeutralEffectFile();
  struct Case {
    const char* name;
    std::vector<std::string> file;
    int flags;
    int expected;
  };
  std::vector<std::string> missing = lines;
  missing.pop_back();
  std::vector<std::string> longer = lines;
  // Lines after the 2730th are never read, so even one without numbers leaves the result 0.
  longer.push_back("2730,not,read\n");
  longer.push_back("garbage\n");
  std::vector<std::string> noColumns1920(data::kEffectCsvHeader, data::kEffectCsvHeader + 2);
  for (int c = 0; c < data::kEffectCsvLines; ++c) {
    noColumns1920.push_back(EffectCsvLine(
        c, [c](int column) { return column >= 19 ? std::string() : data::NeutralEffectValue(column, c); }));
  }
  const std::string tooLong = "300,1,2,3" + std::string(5000, ' ') + "\n";  // the rest reads as a line
  const Case cases[] = {
      {"2729 data lines", missing, 0, 4},
      {"2731 data lines", longer, 0, 0},
      {"one header line", {lines[0]}, 0, 4},
      {"empty file", {}, 0, 4},
      {"label and 3 integers at c = 300", WithLine(300, "300,1,2,3\n"), 0, 0},
      {"label and 3 integers at c = 0", WithLine(0, "0,1,2,3\n"), 0, 4},
      {"a line without fields", WithLine(1000, " ,\t,\n"), 0, 4},
      {"a line longer than the buffer", WithLine(300, tooLong), 0, 4},
      {"a line just inside the buffer", WithLine(300, "300,1,2,3" + std::string(4000, ' ') + "\n"), 0, 0},
      {"flags 0 without columns 19, 20", noColumns1920, 0, 0},
      {"flags 1 without columns 19, 20", noColumns1920, 1, 4},
      {"flags 2 without columns 19, 20", noColumns1920, 2, 4},
      {"J[0] below 1", WithValue(16, 0, "0.999"), 0, 4},
      {"J[1] below 1", WithValue(16, 1, "-3"), 0, 4},
      {"J[1] NaN", WithValue(16, 1, "nan"), 0, 4},
      {"J[2] below 1", WithValue(16, 2, "0.5"), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.file, c.flags), c.expected) << c.name;
  }
}

TEST_F(EffectCsvReaderTest, RefusesMissingArguments) {
  EffectParams* p = params_.get();
  // A null path or a null block gives 1 before any file is opened; an empty path and a path naming
  // no file both give 3.
  EXPECT_EQ(ReadEffectParameterCsv(nullptr, p), 1);
  EXPECT_EQ(ReadEffectParameterCsv(path_.c_str(), nullptr), 1);
  EXPECT_EQ(ReadEffectParameterCsv("", p), 3);
  EXPECT_EQ(ReadEffectParameterCsv((folder_.path() + "missing.csv").c_str(), p), 3);
}

TEST_F(EffectCsvReaderTest, ClampsInputTableLevels) {
  // Every column is "1" except the three table columns. 70000 and -5 clamp through ToUShortChecked
  // to 65535 and 0; 99999999999 first clamps to INT32_MAX in the integer parser, then to 65535.
  ASSERT_EQ(Read(WithLine(3, EffectCsvLine(3, [](int column) {
                   return column == 4 ? "70000" : column == 5 ? "-5" : column == 6 ? "99999999999" : "1";
                 }))),
            0);
  EXPECT_EQ(params_->inputTables[0][3], 65535);
  EXPECT_EQ(params_->inputTables[1][3], 0);
  EXPECT_EQ(params_->inputTables[2][3], 65535);
}

TEST_F(EffectCsvReaderTest, ReadsFieldsAsTheCLibraryWouldWithoutItsState) {
  struct Case {
    int column;
    std::string text;
    double expected;  // read back from the field the column fills at line 0
  };
  // Column 1 fills A[0] through the integer parser, which keeps only the leading digits: "1e300"
  // reads as 1 and "3.9" as 3. Column 7 fills D[0] through the real parser.
  const Case cases[] = {
      {1, "12abc", 12},         {1, "abc", 0},          {1, "+7", 7},           {1, "-8", -8},
      {1, "1e300", 1},          {1, "99999999999", 2147483647.0}, {1, "-99999999999", -2147483648.0},
      {1, "3.9", 3},            {7, "2.5e-1", 0.25},    {7, "+1.5", 1.5},       {7, "-.5x", -0.5},
      {7, "text", 0},           {7, "1e300", 1e300},    {7, "1e400", HUGE_VAL}, {7, "-1e400", -HUGE_VAL},
      {7, "1e-400", 0},         {7, "inf", HUGE_VAL},   {7, "-infinity", -HUGE_VAL},
      // Beyond the range without the exponent saying which way: the digits around the point tell.
      {7, "0." + std::string(400, '0') + "1", 0},  {7, std::string(400, '1') + "e-5", HUGE_VAL},
      {7, "-" + std::string(400, '9') + ".5e-80x", -HUGE_VAL},  {7, "0.000001e-320", 0},
  };
  // The out-of-range fields go through AboveDoubleRange. 400 zeros after the point give power
  // -400, so the field reads as 0. 400 ones with e-5 give 400 - 5 = 395 > 0, so it reads as
  // infinity. "0.000001e-320" gives -5 - 320 = -325, so it reads as 0.
  for (const Case& c : cases) {
    ASSERT_EQ(Read(WithValue(c.column, 0, c.text)), 0) << c.text;
    const double read = c.column == 1 ? params_->A[0] : params_->D[0];
    EXPECT_EQ(read, c.expected) << c.text;
  }
  // NaN never compares equal, so it is checked with isnan and not in the table.
  ASSERT_EQ(Read(WithValue(7, 0, "nan")), 0);
  EXPECT_TRUE(std::isnan(params_->D[0]));
}

TEST_F(EffectCsvReaderTest, ReadsCarriageReturnLineEnds) {
  ASSERT_EQ(Read(NeutralEffectFile(), 2), 0);
  const EffectParams unix = *params_;
  std::vector<std::string> lines = NeutralEffectFile();
  // Each "\n" becomes "\r\n". The reader treats "\r" as a separator, so the fields come out as in
  // the first read.
  for (std::string& line : lines) line.insert(line.size() - 1, "\r");
  lines[2 + 300] = "300\r1\r2\r3\r\n";  // a lone "\r" separates fields as well
  ASSERT_EQ(Read(lines, 2), 0);
  EXPECT_EQ(params_->A[300], 1);
  EXPECT_EQ(params_->C[300], 3);
  params_->A[300] = params_->B[300] = params_->C[300] = 0;
  // a binds to an array by reference, so sizeof a is the whole array's size and each memcmp covers
  // every entry.
  auto same = [](const auto& a, const auto& b) { return std::memcmp(a, b, sizeof a) == 0; };
  const EffectParams& p = *params_;
  EXPECT_TRUE(same(p.A, unix.A) && same(p.inputTables, unix.inputTables) && same(p.D, unix.D) &&
              same(p.E3, unix.E3) && same(p.G, unix.G) && same(p.H, unix.H) && same(p.J, unix.J) &&
              same(p.K, unix.K) && same(p.L, unix.L) && same(p.M, unix.M) && same(p.N, unix.N));
}

// A locale with a decimal comma must not change how "0.5" reads.
TEST_F(EffectCsvReaderTest, IgnoresTheLocalesDecimalPoint) {
  // Copied into a string, because the text that setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  bool found = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
      found = true;
      break;
    }
  }
  if (!found) {
    std::setlocale(LC_NUMERIC, previous.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed here";
  }
  const int result = Read(WithValue(7, 0, "0.75"));
  // Restored before the assertion, which would return early and leave the comma locale in force
  // for later tests.
  std::setlocale(LC_NUMERIC, previous.c_str());
  ASSERT_EQ(result, 0);
  EXPECT_EQ(params_->D[0], 0.75);
  EXPECT_EQ(params_->H[0], 0.5);
}

TEST(ToUShortCheckedTest, StoresOrClamps) {
  struct Case {
    int value;
    bool ok;
    uint16_t stored;
  };
  const Case cases[] = {{0, true, 0},          {65535, true, 65535}, {1234, true, 1234}, {65536, false, 65535},
                        {-1, false, 0},        {INT32_MIN, false, 0}, {INT32_MAX, false, 65535}};
  for (const Case& c : cases) {
    // Preset to 777 so that each case shows a value is stored even when the function returns
    // false.
    uint16_t out = 777;
    EXPECT_EQ(ToUShortChecked(c.value, &out), c.ok) << c.value;
    EXPECT_EQ(out, c.stored) << c.value;
  }
}

}  // namespace
}  // namespace qx
