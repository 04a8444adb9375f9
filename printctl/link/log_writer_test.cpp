/*
 * Tests the library log and its settings: the time prefix and level tag, level filtering, the
 * Output switch, rotation into ".bak" past the size limit, lines kept whole across threads and
 * processes, and private files that follow no planted link. Each test writes a debug.ini into a
 * temporary folder, reads it with ReadLogSettings, writes with WriteLog and checks the file
 * through Messages. LogTest saves and restores every global it changes.
 */
#include "link/log_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/append_text_file.h"
#include "link/library_module.h"
#include "link/log_settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/testing/isolated_env.h"

QX_PRINTCTL_BEGIN
namespace {

// "2026/12/14 09:26:13.045  " as the line format begins.
constexpr std::string_view kTimeShape = "dddd/dd/dd dd:dd:dd.ddd  ";

// Each 'd' in kTimeShape stands for any digit and every other character must match as is; a line
// shorter than the shape fails.
bool HasTimePrefix(std::string_view line) {
  if (line.size() < kTimeShape.size()) return false;
  for (size_t i = 0; i < kTimeShape.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    if (kTimeShape[i] == 'd' ? !digit : line[i] != kTimeShape[i]) return false;
  }
  return true;
}

// The lines of a log with their time prefixes taken off; a line without one is kept as "?<line>".
std::vector<std::string> Messages(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // A final piece without "\r\n" runs to the end of the text; each kept line includes its
    // "\r\n", so expected messages end with it.
    end = end == std::string::npos ? text.size() : end + 2;
    std::string_view line(text.data() + start, end - start);
    out.push_back(HasTimePrefix(line) ? std::string(line.substr(kTimeShape.size())) : "?" + std::string(line));
    start = end;
  }
  return out;
}

// Each test starts with the settings of a freshly loaded library and the log lock created.
class LogTest : public ::testing::Test {
 protected:
  // The default LogSettings has output off and a 10 MB limit, and InitLogLock marks the lock
  // created as attach would, so each test's own settings decide what is written.
  void SetUp() override {
    savedLog_ = g_logSettings;
    savedDebug_ = g_debugOutputSettings;
    // Saved because some tests clear or replace the module handle to reach the code that looks for
    // the library's own file.
    savedModule_ = g_moduleHandle.load();
    g_logSettings = LogSettings{};
    InitLogLock();
  }
  void TearDown() override {
    DeleteLogLock();
    g_logSettings = savedLog_;
    g_debugOutputSettings = savedDebug_;
    g_moduleHandle = savedModule_;
  }

  // Writes the settings file and reads its "Log" section as attach does.
  void UseSettings(const std::string& text) {
    settingsFile_ = folder_.path() + "debug.ini";
    ASSERT_TRUE(plat::WriteWholeFile(settingsFile_, text.data(), text.size()));
    ReadLogSettings(settingsFile_);
  }
  std::string LogSection(const std::string& level, int maxSize = 10) const {
    return "[Log]\r\nOutput=1\r\nFileName=" + logFile() + "\r\nLogLevel=" + level +
           "\r\nMaxSize=" + std::to_string(maxSize) + "\r\n";
  }
  // The "logs" folder does not exist beforehand; ReadLogSettings creates it.
  std::string logFile() const { return folder_.path() + "logs/out.log"; }
  static std::string Contents(const std::string& path) {
    std::vector<uint8_t> data;
    if (!plat::ReadWholeFile(path, &data)) return "<missing>";
    return std::string(data.begin(), data.end());
  }

  testing::TempFolder folder_;
  std::string settingsFile_;
  LogSettings savedLog_;
  DebugOutputSettings savedDebug_;
  plat::ModuleHandle savedModule_ = nullptr;
};

TEST_F(LogTest, LineHasTimeTwoBlanksTagAndTheMessage) {
  UseSettings(LogSection("INFO"));
  plat::SystemTime before = plat::GetLocalTime();
  WriteLog(kLogInfo, "%s >> START >>\r\n", "QXUXSearchPrinters");
  WriteLog(kLogError, "%s << END << [%d]\r\n", "QXUXSearchPrinters", 0);

  std::string text = Contents(logFile());
  EXPECT_EQ(Messages(text),
            (std::vector<std::string>{"[I]QXUXSearchPrinters >> START >>\r\n", "[E]QXUXSearchPrinters << END << [0]\r\n"}))
      << text;
  // As "%04d/%02d" lays it out, the first four characters are the year and characters 5 and 6 the
  // month.
  EXPECT_EQ(std::stoi(text.substr(0, 4)), before.year);
  EXPECT_EQ(std::stoi(text.substr(5, 2)), before.month);
}

TEST_F(LogTest, LevelsFilterLines) {
  struct Case {
    const char* configured;
    const char* tagsWritten;
  } cases[] = {
      {"INFO", "[E][T][I][-]"}, {"TRACE", "[E][T][-]"}, {"ERROR", "[E][-]"},
      {"info", "[E][-]"},  // compared with case: lower-case text is the default level
      {"", "[E][-]"},       {"VERBOSE", "[E][-]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    plat::DeleteFile(logFile());
    UseSettings(LogSection(c.configured));
    // Levels 3 and -1 both take the "[-]" tag, but only -1 passes, since WriteLog drops any level
    // above the configured one.
    for (int level : {0, 1, 2, 3, -1}) WriteLog(level, "x\r\n");
    std::string tags;
    for (const std::string& m : Messages(Contents(logFile()))) tags += m.substr(0, 3);
    EXPECT_EQ(tags, c.tagsWritten);
  }
}

TEST_F(LogTest, OnlyOutputOneSwitchesLoggingOn) {
  // Each of these values leaves output off, so the log file is not even created.
  for (const char* output : {"2", "0", "yes", "-1", ""}) {
    UseSettings("[Log]\r\nOutput=" + std::string(output) + "\r\nFileName=" + logFile() + "\r\nLogLevel=INFO\r\n");
    WriteLog(kLogError, "line\r\n");
    EXPECT_FALSE(plat::FileExists(logFile())) << output;
  }
  // Section and key match here despite their case and the blanks around "=", while LogLevel is
  // absent and falls back to ERROR.
  UseSettings("[log]\r\noutput = 1\r\nFileName=" + logFile() + "\r\n");
  WriteLog(kLogError, "line\r\n");
  EXPECT_TRUE(plat::FileExists(logFile()));
}

TEST_F(LogTest, NothingIsWrittenWithoutTheLock) {
  UseSettings(LogSection("INFO"));
  // This marks the lock deleted, as detach does; WriteLog checks that mark under the lock and
  // returns before opening the file.
  DeleteLogLock();
  WriteLog(kLogError, "after detach\r\n");
  EXPECT_FALSE(plat::FileExists(logFile()));
  InitLogLock();
  WriteLog(kLogError, "attached\r\n");
  EXPECT_TRUE(plat::FileExists(logFile()));
}

TEST_F(LogTest, SettingsDefaultsAndFolderCreation) {
  // Without a "Log" section every value takes its default: output off, output.log in the temporary
  // folder, level 0 and a 10 MB limit.
  UseSettings("[Other]\r\nOutput=1\r\n");
  EXPECT_FALSE(g_logSettings.output);
  EXPECT_EQ(std::string(g_logSettings.fileName), plat::TempDirectory() + "output.log");
  EXPECT_EQ(g_logSettings.level, 0);
  EXPECT_EQ(g_logSettings.maxSize, 10 * 1048576);

  // A Windows-shaped path names the folder chain to create; the chain exists before any line.
  std::string windowsShaped = folder_.path() + "a\\b\\c\\trace.log";
  // The backslashes count as separators when the folder is made, so a/b/c exists before any line
  // is written, while fileName keeps the text as written.
  UseSettings("[Log]\r\nOutput=1\r\nFileName=" + windowsShaped + "\r\nMaxSize=3\r\nLogLevel=TRACE\r\n");
  EXPECT_EQ(std::string(g_logSettings.fileName), windowsShaped);
  EXPECT_EQ(g_logSettings.maxSize, 3 * 1048576);
  EXPECT_EQ(g_logSettings.level, 1);
  struct stat st;
  ASSERT_EQ(stat((folder_.path() + "a/b/c").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  WriteLog(kLogTrace, "ok\r\n");
  EXPECT_NE(Contents(folder_.path() + "a/b/c/trace.log").find("[T]ok\r\n"), std::string::npos);

  // A limit too large for 32 bits is held at the largest limit instead of turning negative.
  UseSettings("[Log]\r\nMaxSize=5000\r\n");
  EXPECT_EQ(g_logSettings.maxSize, INT32_MAX);

  // A long file name is cut to 259 characters.
  UseSettings("[Log]\r\nFileName=" + std::string(400, 'n') + "\r\n");
  EXPECT_EQ(std::strlen(g_logSettings.fileName), 259u);
}

TEST_F(LogTest, RotatesPastTheLimitIntoTheBackup) {
  UseSettings(LogSection("ERROR", 0));  // limit 0: every line rotates a non-empty log
  const std::string backup = logFile() + ".bak";
  // The first write opens an empty log, and a size of 0 never rotates, so no backup is made yet.
  WriteLog(kLogError, "one\r\n");
  EXPECT_FALSE(plat::FileExists(backup));
  // The log now holds "one", above the 0-byte limit, so it is moved to the backup and "two" goes
  // into a new log.
  WriteLog(kLogError, "two\r\n");
  EXPECT_NE(Contents(backup).find("one"), std::string::npos);
  WriteLog(kLogError, "three\r\n");  // the old backup is replaced
  std::string old = Contents(backup), current = Contents(logFile());
  EXPECT_EQ(old.find("one"), std::string::npos);
  EXPECT_NE(old.find("two"), std::string::npos);
  EXPECT_NE(current.find("three"), std::string::npos);
  EXPECT_EQ(current.find("two"), std::string::npos);
}

TEST_F(LogTest, FileExactlyAtTheLimitIsNotRotated) {
  UseSettings(LogSection("ERROR", 1));
  // Exactly 1048576 bytes equals the 1 MB limit; rotation needs the size to exceed it, so the next
  // line only grows the file.
  std::string filler(1048576, '.');
  ASSERT_TRUE(plat::WriteWholeFile(logFile(), filler.data(), filler.size()));
  WriteLog(kLogError, "grows\r\n");
  EXPECT_FALSE(plat::FileExists(logFile() + ".bak"));
  EXPECT_GT(plat::GetFileSize(logFile()), 1048576);
  // Now past the limit, the filler with the first line becomes the backup, and the new log holds
  // only this line.
  WriteLog(kLogError, "rotated\r\n");
  EXPECT_GT(plat::GetFileSize(logFile() + ".bak"), 1048576);
  EXPECT_NE(Contents(logFile()).find("rotated"), std::string::npos);
  EXPECT_LT(plat::GetFileSize(logFile()), 100);
}

TEST_F(LogTest, BackupThatCannotBeDeletedDeletesTheLog) {
  UseSettings(LogSection("ERROR", 0));
  WriteLog(kLogError, "old line\r\n");
  // A backup that cannot be deleted (here a folder with something in it).
  ASSERT_TRUE(plat::MakeSureDirectoryPathExists(logFile() + ".bak/keep/"));
  // The backup can neither be deleted nor is it gone, so the log is not moved aside but deleted,
  // and the new line starts a fresh log.
  WriteLog(kLogError, "new line\r\n");
  std::string current = Contents(logFile());
  EXPECT_EQ(current.find("old line"), std::string::npos);
  EXPECT_NE(current.find("new line"), std::string::npos);
}

// Two processes writing one log both find it past the limit; the one that comes second must not
// delete the backup the first has just made and move the first's fresh log into its place.
TEST_F(LogTest, ALogAnotherProcessIsMovingAsideIsNotMovedAgain) {
  UseSettings(LogSection("ERROR", 1));
  const std::string backup = logFile() + ".bak";
  const std::string full(1048576 + 1, '.');
  ASSERT_TRUE(plat::WriteWholeFile(logFile(), full.data(), full.size()));

  // The other process holds the log while it moves it aside.
  int other = open(logFile().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // The writer, having found the log too large, waits on this exclusive lock inside
  // RotateIfTooLarge.
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  std::thread writer([] { WriteLog(kLogError, "after the move\r\n"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer has found the full log
  plat::DeleteFile(backup);
  // When the writer then gets the lock, its open file no longer sits at the log's name, so it
  // skips the move and reopens a new log there.
  EXPECT_TRUE(plat::MoveFile(logFile(), backup));
  close(other);
  writer.join();

  EXPECT_EQ(plat::GetFileSize(backup), static_cast<int64_t>(full.size())) << "the lines moved aside are kept";
  EXPECT_EQ(Messages(Contents(logFile())), std::vector<std::string>{"[E]after the move\r\n"});
}

TEST_F(LogTest, ALinkAtTheLogFileNameIsNotFollowed) {
  UseSettings(LogSection("ERROR"));
  const std::string victim = folder_.path() + "victim.txt";
  ASSERT_TRUE(plat::WriteWholeFile(victim, "mine", 4));
  // ReadLogSettings made the log's folder, so the link can be placed at the log's own name.
  ASSERT_EQ(symlink(victim.c_str(), logFile().c_str()), 0);
  WriteLog(kLogError, "planted\r\n");
  EXPECT_EQ(Contents(victim), "mine");
}

// The log may lie in the folder every user shares: what it creates is its owner's only, and a file
// another user left at its name is not written to.
TEST_F(LogTest, TheLogIsItsOwnersOnlyAndAnotherUsersFileIsLeftAlone) {
  UseSettings(LogSection("ERROR"));
  WriteLog(kLogError, "first\r\n");
  struct stat st {};
  ASSERT_EQ(0, stat(logFile().c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_NE(Contents(logFile()).find("first"), std::string::npos);

  if (geteuid() != 0) GTEST_SKIP() << "a file of another user can only be made as root";
  ASSERT_TRUE(plat::DeleteFile(logFile()));
  ASSERT_TRUE(plat::WriteWholeFile(logFile(), "theirs", 6));
  ASSERT_EQ(0, chown(logFile().c_str(), 4321, 4321));
  WriteLog(kLogError, "planted\r\n");
  EXPECT_EQ(Contents(logFile()), "theirs");
}

TEST_F(LogTest, LongMessagesAreWrittenWhole) {
  UseSettings(LogSection("ERROR"));
  // A 5000-character message, far longer than the prefix, must appear whole after its tag.
  std::string big(5000, 'q');
  WriteLog(kLogError, "%s\r\n", big.c_str());
  EXPECT_NE(Contents(logFile()).find("[E]" + big + "\r\n"), std::string::npos);
}

TEST_F(LogTest, LinesOfManyThreadsStayWhole) {
  UseSettings(LogSection("INFO"));
  constexpr int kThreads = 4, kLines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) WriteLog(kLogInfo, "thread %d line %03d %s\r\n", t, i, "payload-payload");
    });
  for (std::thread& w : writers) w.join();
  std::vector<std::string> lines = Messages(Contents(logFile()));
  // 4 threads times 200 lines give 800, each from one appending write under the log lock; a lost
  // or split line fails the count or the sscanf below.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  for (const std::string& line : lines) {
    int t = -1, i = -1;
    char rest[32] = {};
    EXPECT_EQ(std::sscanf(line.c_str(), "[I]thread %d line %d %31s", &t, &i, rest), 3) << line;
    EXPECT_STREQ(rest, "payload-payload") << line;
  }
}

TEST_F(LogTest, DebugSettingsAreReadFromTheirSections) {
  std::string text =
      "[ImageOutput]\r\nOutput=1\r\nFileName=c:\\dump\\image.bin\r\n"
      "[ReverseandSkip]\r\nOutput=2\r\nFileName=stats.txt\r\n";
  std::string file = folder_.path() + "debug.ini";
  ASSERT_TRUE(plat::WriteWholeFile(file, text.data(), text.size()));
  ReadDebugSettings(file);
  EXPECT_TRUE(g_debugOutputSettings.imageOutput);
  EXPECT_STREQ(g_debugOutputSettings.imageOutputFileName, "c:\\dump\\image.bin");
  EXPECT_FALSE(g_debugOutputSettings.reverseAndSkipOutput);
  EXPECT_STREQ(g_debugOutputSettings.reverseAndSkipFileName, "stats.txt");

  // Without the library's own path the image output is switched off and nothing else is read.
  g_moduleHandle = nullptr;
  // Set so that its surviving LoadDebugSettings shows the file was not read.
  g_debugOutputSettings.reverseAndSkipOutput = true;
  LoadDebugSettings();
  EXPECT_FALSE(g_debugOutputSettings.imageOutput);
  EXPECT_STREQ(g_debugOutputSettings.imageOutputFileName, "");
  EXPECT_TRUE(g_debugOutputSettings.reverseAndSkipOutput);
}

// A function of the test program, so that its address yields the test program's own module.
void FunctionOfThisModule() {}

TEST_F(LogTest, ModulePathAndSettingsFileFollowTheStoredModule) {
  char path[260];
  g_moduleHandle = nullptr;
  // With no module stored, GetModuleFilePath fails and every path built on it is empty.
  EXPECT_FALSE(GetModuleFilePath(path, sizeof path));
  EXPECT_EQ(SettingsFilePath(), "");
  g_logSettings.output = false;
  InitLog();  // no own path: logging stays off
  EXPECT_FALSE(g_logSettings.output);

  g_moduleHandle = plat::ModuleFromAddress(reinterpret_cast<const void*>(&FunctionOfThisModule));
  ASSERT_TRUE(GetModuleFilePath(path, sizeof path));
  EXPECT_EQ(std::string(path), plat::GetProgramPath());
  EXPECT_EQ(SettingsFilePath(), plat::DirectoryOf(plat::GetProgramPath()) + "debug.ini");
  char tiny[4];
  EXPECT_FALSE(GetModuleFilePath(tiny, sizeof tiny));  // a cut path would name another file
}

TEST_F(LogTest, AppendTextFileAppendsFormattedText) {
  std::string file = folder_.path() + "stats.txt";
  // AppendTextFile answers 0 in every case here, whether it wrote, had no name or could not open
  // the file, so the file contents are the check.
  EXPECT_EQ(AppendTextFile(file.c_str(), "%d,%s\n", 1, "a"), 0);
  EXPECT_EQ(AppendTextFile(file.c_str(), "%d,%s\n", 2, "b"), 0);
  EXPECT_EQ(Contents(file), "1,a\n2,b\n");
  EXPECT_EQ(AppendTextFile(nullptr, "x"), 0);
  EXPECT_EQ(AppendTextFile("", "x"), 0);
  std::string unreachable = folder_.path() + "missing/stats.txt";
  EXPECT_EQ(AppendTextFile(unreachable.c_str(), "x"), 0);
  EXPECT_FALSE(plat::FileExists(unreachable));
}

// The reverse-and-skip statistics file may be named in the shared temporary folder too.
TEST_F(LogTest, AppendTextFileRefusesWhatTheLogRefuses) {
  const std::string file = folder_.path() + "stats.txt";
  // A umask of 022 does not take read access away from others, so the 0600 result comes from how
  // the file is created, not from the mask.
  const mode_t oldMask = umask(022);
  EXPECT_EQ(AppendTextFile(file.c_str(), "JobID=%d\n", 1), 0);
  umask(oldMask);
  struct stat st {};
  ASSERT_EQ(0, stat(file.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u) << "readable by its owner alone";

  const std::string victim = folder_.path() + "victim.txt";
  ASSERT_TRUE(plat::WriteWholeFile(victim, "mine", 4));
  const std::string link = folder_.path() + "planted.txt";
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  EXPECT_EQ(AppendTextFile(link.c_str(), "JobID=%d\n", 2), 0);
  EXPECT_EQ(Contents(victim), "mine") << "a planted link is not followed";

  if (geteuid() != 0) GTEST_SKIP() << "a file of another user can only be made as root";
  ASSERT_EQ(0, chown(file.c_str(), 4321, 4321));
  EXPECT_EQ(AppendTextFile(file.c_str(), "JobID=%d\n", 3), 0);
  EXPECT_EQ(Contents(file), "JobID=1\n") << "another user's file is not appended to";
}

}  // namespace
QX_PRINTCTL_END
