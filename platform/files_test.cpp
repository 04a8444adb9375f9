/*
 * Tests the file layer against real files: path conversion, the temporary folder, folder chains,
 * handle reads and writes, and the ownerOnly, noFollowLink and ownFileOnly options. It also covers
 * new-file writes, text lines, moves and listings. FilesTest tests build their names under folder_
 * with Path, and read results back through ReadWholeFile or plain POSIX calls such as stat and
 * lstat. The second half of the ownFileOnly test needs root and is skipped otherwise.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/testing/isolated_env.h"

namespace qx::plat {
namespace {

// Each row gives a path, its NativePath form and its DirectoryOf result. DirectoryOf keeps
// backslashes as written, while NativePath turns each one into a slash.
TEST(PathTest, NativePathAndDirectoryOf) {
  struct Case {
    const char* path;
    const char* native;
    const char* directory;
  } cases[] = {
      {"a\\b\\c.txt", "a/b/c.txt", "a\\b\\"},
      {"c:\\temp\\output.log", "c:/temp/output.log", "c:\\temp\\"},  // the drive stays as a folder name
      {"/usr/lib/x.so", "/usr/lib/x.so", "/usr/lib/"},
      {"mixed/dir\\file", "mixed/dir/file", "mixed/dir\\"},
      {"plain.txt", "plain.txt", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(NativePath(c.path), c.native);
    EXPECT_EQ(DirectoryOf(c.path), c.directory);
  }
}

TEST(PathTest, TempDirectoryFollowsTmpdirWithTrailingSeparator) {
  // The old value is copied before setenv, because the pointer getenv returned may not survive the
  // change.
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(TempDirectory(), "/var/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(TempDirectory(), "/tmp/");
  if (old) setenv("TMPDIR", saved.c_str(), 1);
}

class FilesTest : public ::testing::Test {
 protected:
  // Joins by plain concatenation, with no separator added.
  std::string Path(const std::string& name) const { return folder_.path() + name; }
  static std::string Contents(const std::string& path) {
    std::vector<uint8_t> data;
    EXPECT_TRUE(ReadWholeFile(path, &data));
    return std::string(data.begin(), data.end());
  }
  testing::TempFolder folder_;
};

TEST_F(FilesTest, MakeSureDirectoryPathExistsCreatesTheFolderChainOnly) {
  // NativePath turns the mixed separators into one/two/three/file.log before any folder is made.
  ASSERT_TRUE(MakeSureDirectoryPathExists(Path("one\\two/three\\file.log")));
  struct stat st;
  ASSERT_EQ(stat(Path("one/two/three").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_FALSE(FileExists(Path("one/two/three/file.log")));
  EXPECT_TRUE(MakeSureDirectoryPathExists(Path("one/two/three/")));  // existing chain is fine

  // A file where a folder should be stops the chain.
  ASSERT_TRUE(WriteWholeFile(Path("blocker"), "x", 1));
  // mkdir of blocker fails with EEXIST on a file, which is no folder, so the call returns false
  // before sub is tried.
  EXPECT_FALSE(MakeSureDirectoryPathExists(Path("blocker/sub/file")));
  EXPECT_FALSE(FileExists(Path("blocker/sub")));
}

TEST_F(FilesTest, FileHandleWritesReadsAndAppends) {
  const std::string file = Path("data.bin");
  EXPECT_EQ(CreateFile(file, FileAccess::Read, FileCreation::OpenExisting), kInvalidHandle);

  Handle h = CreateFile(file, FileAccess::Write, FileCreation::CreateAlways);
  ASSERT_NE(h, kInvalidHandle);
  uint32_t n = 0;
  ASSERT_TRUE(WriteFile(h, "hello ", 6, &n));
  EXPECT_EQ(n, 6u);
  char buffer[32] = {};
  // read() on a write-only descriptor fails, and the test expects ReadFile to pass that on as
  // false.
  EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &n));  // opened for writing only
  ASSERT_TRUE(CloseHandle(h));

  h = CreateFile(file, FileAccess::Append, FileCreation::OpenExisting);
  ASSERT_NE(h, kInvalidHandle);
  ASSERT_TRUE(WriteFile(h, "world", 5, &n));
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(GetFileSize(file), 11);

  h = CreateFile(file, FileAccess::Read, FileCreation::OpenExisting);
  ASSERT_NE(h, kInvalidHandle);
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n));
  EXPECT_EQ(std::string(buffer, n), "hello world");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n));  // end of file: success with nothing read
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n));  // opened for reading only
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &n));  // closed

  // CreateAlways truncates; OpenAlways keeps what is there.
  h = CreateFile(file, FileAccess::ReadWrite, FileCreation::OpenAlways);
  // OpenAlways does not truncate, so the write at offset 0 replaces the first byte: "hello world"
  // becomes "Jello world".
  ASSERT_TRUE(WriteFile(h, "J", 1, &n));
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(Contents(file), "Jello world");
  h = CreateFile(file, FileAccess::Write, FileCreation::CreateAlways);
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(GetFileSize(file), 0);
}

TEST_F(FilesTest, OwnerOnlyCreatesMode0600) {
  // With umask 0, each created mode is exactly the one open asked for; the old mask is restored
  // before any assertion can return early.
  mode_t oldMask = umask(0);
  Handle h = CreateFile(Path("private"), FileAccess::Write, FileCreation::CreateAlways, {.ownerOnly = true});
  ASSERT_TRUE(WriteWholeFile(Path("private2"), "x", 1, {.ownerOnly = true}));
  ASSERT_TRUE(WriteWholeFile(Path("public"), "x", 1));
  umask(oldMask);
  ASSERT_NE(h, kInvalidHandle);
  CloseHandle(h);
  struct Case {
    const char* name;
    mode_t mode;
  } cases[] = {{"private", 0600}, {"private2", 0600}, {"public", 0666}};
  for (const Case& c : cases) {
    struct stat st;
    ASSERT_EQ(stat(Path(c.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << c.name;
  }
}

TEST_F(FilesTest, NoFollowLinkRefusesASymbolicLink) {
  ASSERT_TRUE(WriteWholeFile(Path("target"), "secret", 6));
  ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);

  EXPECT_EQ(CreateFile(Path("link"), FileAccess::Write, FileCreation::OpenAlways, {.noFollowLink = true}),
            kInvalidHandle);
  EXPECT_FALSE(WriteWholeFile(Path("link"), "overwritten", 11, {.noFollowLink = true}));
  // The target keeps its contents, so neither the handle open nor WriteWholeFile reached it
  // through the link.
  EXPECT_EQ(Contents(Path("target")), "secret");

  Handle h = CreateFile(Path("link"), FileAccess::Read, FileCreation::OpenExisting);  // followed by default
  ASSERT_NE(h, kInvalidHandle);
  CloseHandle(h);
}

TEST_F(FilesTest, WriteNewFileWritesOnlyWhereNothingStands) {
  EXPECT_EQ(WriteNewFile(Path("new"), "first", 5, {.ownerOnly = true}), NewFileWrite::kWritten);
  EXPECT_EQ(Contents(Path("new")), "first");
  EXPECT_EQ(WriteNewFile(Path("new"), "second", 6), NewFileWrite::kTaken);
  EXPECT_EQ(Contents(Path("new")), "first") << "an existing file is never replaced";

  // A link, even one to nothing, is taken: nothing is created through it.
  ASSERT_EQ(symlink(Path("absent").c_str(), Path("dangling").c_str()), 0);
  // An exclusive create does not follow a link, so even a dangling one gives EEXIST. The lstat
  // below then shows that absent was not created through it.
  EXPECT_EQ(WriteNewFile(Path("dangling"), "x", 1), NewFileWrite::kTaken);
  struct stat st {};
  EXPECT_NE(lstat(Path("absent").c_str(), &st), 0);

  // A missing folder fails the open with an error other than EEXIST, so the result is kFailed, not
  // kTaken.
  EXPECT_EQ(WriteNewFile(Path("no-folder/file"), "x", 1), NewFileWrite::kFailed);
  EXPECT_EQ(WriteNewFile(Path("null"), nullptr, 1), NewFileWrite::kFailed);
}

TEST_F(FilesTest, OwnFileOnlyRefusesAnotherUsersFileBeforeEmptyingIt) {
  const FileOptions own{.ownFileOnly = true};
  // With ownFileOnly, CreateAlways opens without O_TRUNC, checks the owner and then truncates; for
  // the test user's own file each step passes.
  Handle h = CreateFile(Path("mine"), FileAccess::Write, FileCreation::CreateAlways, own);
  ASSERT_NE(h, kInvalidHandle);
  ASSERT_TRUE(CloseHandle(h));
  ASSERT_TRUE(WriteWholeFile(Path("mine"), "kept", 4, own));
  EXPECT_EQ(Contents(Path("mine")), "kept");

  if (geteuid() != 0) GTEST_SKIP() << "a file of another user can only be made as root";
  ASSERT_TRUE(WriteWholeFile(Path("theirs"), "theirs", 6));
  // Run as root, any owner other than 0 differs from geteuid, so the owner check in OpenNative
  // refuses the file.
  ASSERT_EQ(chown(Path("theirs").c_str(), 4321, 4321), 0);
  for (FileCreation creation : {FileCreation::CreateAlways, FileCreation::OpenAlways, FileCreation::OpenExisting}) {
    EXPECT_EQ(CreateFile(Path("theirs"), FileAccess::Write, creation, own), kInvalidHandle);
  }
  EXPECT_FALSE(WriteWholeFile(Path("theirs"), "x", 1, own));
  EXPECT_EQ(Contents(Path("theirs")), "theirs");
}

// A FIFO planted at the name of a file in the shared temporary folder would keep an open for writing
// waiting for a reader that never comes.
TEST_F(FilesTest, OwnFileOnlyDoesNotWaitAtAFifoWithoutAReader) {
  // The FIFO belongs to this user, so the owner check alone would accept it; only the non-blocking
  // open keeps the call from waiting.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  auto opened = std::async(std::launch::async, [this] {
    return CreateFile(Path("fifo"), FileAccess::Append, FileCreation::OpenAlways, {.ownFileOnly = true});
  });
  const bool returned = opened.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  // If the open is still waiting, a non-blocking reader lets it complete, so get() below cannot
  // hang the test.
  const int reader = returned ? -1 : open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);  // lets it end
  Handle h = opened.get();
  if (reader >= 0) close(reader);
  EXPECT_TRUE(returned) << "the open waited for a reader";
  // A write open of a FIFO with O_NONBLOCK and no reader fails at once with ENXIO, so no handle
  // comes back.
  EXPECT_EQ(h, kInvalidHandle);
  if (h != kInvalidHandle) CloseHandle(h);
}

TEST_F(FilesTest, ReadTextLinesUsesWindowsLineEnds) {
  // Covers a CRLF end, a bare LF end, a lone CR inside a line, an empty line between two CRLF
  // ends, and a last line with no end.
  const char text[] = "first\r\nsecond\nthird\rstill third\r\n\r\nlast";
  ASSERT_TRUE(WriteWholeFile(Path("t.txt"), text, sizeof text - 1));
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(Path("t.txt"), &lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third\rstill third", "", "last"}));

  // A single trailing CRLF yields one line and no empty last line; lines is reused, and
  // ReadTextLines clears it first.
  ASSERT_TRUE(WriteWholeFile(Path("u.txt"), "only\r\n", 6));
  ASSERT_TRUE(ReadTextLines(Path("u.txt"), &lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"only"}));
  EXPECT_FALSE(ReadTextLines(Path("missing.txt"), &lines));
}

TEST_F(FilesTest, MoveDeleteAndSize) {
  ASSERT_TRUE(WriteWholeFile(Path("a"), "12345", 5));
  ASSERT_TRUE(WriteWholeFile(Path("b"), "xy", 2));
  EXPECT_FALSE(MoveFile(Path("a"), Path("b")));  // never replaces an existing file
  EXPECT_EQ(Contents(Path("b")), "xy");
  ASSERT_TRUE(DeleteFile(Path("b")));
  EXPECT_FALSE(DeleteFile(Path("b")));
  ASSERT_TRUE(MoveFile(Path("a"), Path("b")));
  EXPECT_FALSE(FileExists(Path("a")));
  EXPECT_EQ(GetFileSize(Path("b")), 5);
  EXPECT_EQ(GetFileSize(Path("a")), -1);
  EXPECT_EQ(GetFileSize(folder_.path()), -1);  // a folder has no file size
}

TEST_F(FilesTest, ListFilesMatchesNamesOfFilesOnly) {
  for (const char* name : {"qxs1.tmp", "qxs22.tmp", "other.tmp", "qxs3.log"})
    ASSERT_TRUE(WriteWholeFile(Path(name), "", 0));
  ASSERT_TRUE(MakeSureDirectoryPathExists(Path("qxsdir.tmp/")));
  // other.tmp and qxs3.log fail the pattern, and qxsdir.tmp fails the regular-file check; the two
  // matches come back sorted.
  EXPECT_EQ(ListFiles(folder_.path(), "qxs*.tmp"), (std::vector<std::string>{"qxs1.tmp", "qxs22.tmp"}));
  EXPECT_EQ(ListFiles(folder_.path(), "*.none"), std::vector<std::string>{});
  EXPECT_EQ(ListFiles(Path("missing"), "*"), std::vector<std::string>{});
}

}  // namespace
}  // namespace qx::plat
