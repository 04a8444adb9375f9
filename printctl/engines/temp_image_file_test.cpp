/*
 * Tests the temp image files through their public calls: the names and the arguments that are
 * refused, the byte layout on disk, the size check on loading, file modes and links, removal after
 * a failed write, and the sweeps. Each test runs in an isolated namespace, so its files land in a
 * private folder, and TearDown sweeps them afterwards. A failed write is provoked in a child
 * process under a file-size limit. The last fixture checks that attaching the engine layer and
 * QXUXInit2 both clear leftover files.
 */
#include "engines/temp_image_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "engines/engine_test_fixture.h"
#include "engines/engine_test_support.h"
#include "imaging/band_image.h"
#include "imaging/band_layout.h"
#include "imaging/own_module.h"
#include "link/print_job_record.h"
#include "platform/files.h"
#include "platform/ipc_namespace.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::printctl {
namespace {

// A build that holds one image per group names its files by slot and group alone, at position 0.
constexpr bool kTempNamesCarryPosition = BuildProfile::kTempFileNamesCarryPosition;
constexpr int32_t kTempLastPosition = kTempNamesCarryPosition ? kHeldIdsPerGroup : 0;
constexpr int32_t kSlot = 29;
constexpr int32_t kGroup = 2;
// Slot 29 and group 2 are in range in either build; position 3 exists only when names carry the
// position.
constexpr int32_t kPosition = kTempNamesCarryPosition ? 3 : 0;

// Each test has its own namespace: the files live in the namespace's folder, and tests running
// side by side would otherwise write and sweep the same names.
class TempImageFileTest : public testing::IsolatedTest {
 protected:
  // TearDown runs even after a failed assertion, so no test leaves files behind for the next one.
  void TearDown() override { DeleteAllTempFiles(); }

  // EXPECT is used because ASSERT cannot appear in a function that returns a value; on failure the
  // mistake is still reported and an empty path is returned.
  static std::string PathOf(int32_t slot, int32_t group, int32_t position) {
    std::string path;
    EXPECT_TRUE(MakeTempFilePath(slot, group, position, &path));
    return path;
  }
  static std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(plat::ReadWholeFile(path, &bytes));
    return bytes;
  }
  // The image's rows from the top, without the band's padding.
  static std::vector<uint8_t> TopDownPixels(const QXDBandImageParams& band) {
    BandLayout layout;
    EXPECT_EQ(GetBandLayout(&band, 3, &layout), BandStatus::Ok);
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < layout.height; ++y) {
      // Each row adds 3 * width bytes and skips the padding, so the result has the same form as
      // the file.
      pixels.insert(pixels.end(), layout.Row(y), layout.Row(y) + 3 * layout.width);
    }
    return pixels;
  }

  // A folder outside the namespace's folder, used for the link target in the link test.
  testing::TempFolder folder_;
};

TEST_F(TempImageFileTest, ThePathNamesSlotGroupAndPositionInTheNamespacesFolder) {
  ASSERT_FALSE(TempFileFolder().empty());
  EXPECT_EQ(TempFileFolder(), plat::IpcLockDirectory() + "/");
  if constexpr (kTempNamesCarryPosition) {
    EXPECT_EQ(PathOf(5, 1, 2), TempFileFolder() + "qxs0005_1_2.tmp");
    EXPECT_EQ(PathOf(31, 2, 5), TempFileFolder() + "qxs0031_2_5.tmp");
  } else {
    EXPECT_EQ(PathOf(5, 1, 0), TempFileFolder() + "qx0005_1.tmp");
    EXPECT_EQ(PathOf(31, 2, 0), TempFileFolder() + "qx0031_2.tmp");
  }
  std::string path = "unchanged";
  // In each row exactly one argument is one step past a bound (slot 32 or -1, group 3 or -1,
  // position one past the last or -1), and the other two stay in range.
  const int32_t refused[][3] = {{32, 0, kTempLastPosition}, {-1, 0, kTempLastPosition}, {0, 3, kTempLastPosition},
                                {0, -1, kTempLastPosition}, {0, 0, kTempLastPosition + 1}, {0, 0, -1}};
  for (const auto& args : refused) {
    EXPECT_FALSE(MakeTempFilePath(args[0], args[1], args[2], &path)) << args[0] << " " << args[1] << " " << args[2];
  }
  // No refused call may write its output.
  EXPECT_EQ(path, "unchanged");
  EXPECT_FALSE(MakeTempFilePath(0, 0, 1, nullptr));
}

TEST_F(TempImageFileTest, RowsAreStoredFromTheTopWithoutPaddingAndReadBackInEitherRowOrder) {
  testing::CallerBand bottomUp(5, 3, 16);  // 15 bytes of pixels a row, one padding byte
  ASSERT_TRUE(SaveTempImage(kSlot, kGroup, kPosition, &bottomUp.band));
  // The expected file is the 45 pixel bytes from the top row down, with each row's padding byte
  // dropped.
  const std::vector<uint8_t> expected = TopDownPixels(bottomUp.band);
  EXPECT_EQ(FileBytes(PathOf(kSlot, kGroup, kPosition)), expected);
  // Sign -1 and sign 1 give strides of -15 and 15. The pixels read from the top must match either
  // way, because the file is top-down in both cases.
  for (int sign : {-1, 1}) {
    QXDBandImageParams loaded{};
    ASSERT_TRUE(LoadTempImage(kSlot, kGroup, kPosition, QXRect{0, 0, 5, 3}, sign, &loaded)) << sign;
    EXPECT_EQ(loaded.rowBytes, sign * 15);
    EXPECT_EQ(TopDownPixels(loaded), expected) << sign;
    DeleteBandImage(&loaded);
  }
}

TEST_F(TempImageFileTest, AFileOfAnyOtherSizeIsNotLoaded) {
  const std::string path = PathOf(kSlot, kGroup, kPosition);
  // The sizes 44 and 46 lie on each side of the 45 bytes a 5 x 3 band needs, and 0 is an empty
  // file.
  const std::vector<uint8_t> bytes(45 + 1, 7);
  for (size_t size : {size_t{44}, size_t{46}, size_t{0}}) {
    ASSERT_TRUE(plat::WriteWholeFile(path, bytes.data(), size));
    // out is seeded with markers so the test can see that a failed load leaves it untouched.
    QXDBandImageParams out{nullptr, 99, {1, 2, 3, 4}};
    EXPECT_FALSE(LoadTempImage(kSlot, kGroup, kPosition, QXRect{0, 0, 5, 3}, -1, &out)) << size;
    EXPECT_EQ(out.baseAddr, nullptr);
    EXPECT_EQ(out.rowBytes, 99) << "nothing half-loaded";
  }
  ASSERT_TRUE(plat::WriteWholeFile(path, bytes.data(), 45));
  QXDBandImageParams out{};
  // With a correct 45-byte file in place, a null output and a slot with no file are still refused
  // before the real load succeeds.
  EXPECT_FALSE(LoadTempImage(kSlot, kGroup, kPosition, QXRect{0, 0, 5, 3}, -1, nullptr));
  EXPECT_FALSE(LoadTempImage(kSlot + 1, kGroup, kPosition, QXRect{0, 0, 5, 3}, -1, &out)) << "no such file";
  ASSERT_TRUE(LoadTempImage(kSlot, kGroup, kPosition, QXRect{0, 0, 5, 3}, -1, &out));
  DeleteBandImage(&out);
}

TEST_F(TempImageFileTest, FilesAreOwnerOnlyAndNeverReachedThroughALink) {
  const std::string path = PathOf(kSlot, kGroup, kPosition);
  ASSERT_TRUE(plat::WriteWholeFile(path, "old", 3));
  // A leftover file that group and others can read shows that saving does not keep the old mode.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  testing::CallerBand band(5, 3, -15);
  ASSERT_TRUE(SaveTempImage(kSlot, kGroup, kPosition, &band.band));
  struct stat st {};
  // lstat examines the name itself, not the file a link would lead to.
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a leftover file's mode is not kept";

  // A link planted in the file's place: saving replaces the link, never writes through it, and
  // loading refuses it.
  const std::string victim = folder_.path() + "victim";
  const std::vector<uint8_t> victimBytes(45, 1);
  ASSERT_TRUE(plat::WriteWholeFile(victim, victimBytes.data(), victimBytes.size()));
  ASSERT_TRUE(plat::DeleteFile(path));
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  QXDBandImageParams out{};
  // Loading through the planted link fails and leaves out empty.
  EXPECT_FALSE(LoadTempImage(kSlot, kGroup, kPosition, QXRect{0, 0, 5, 3}, -1, &out));
  EXPECT_EQ(out.baseAddr, nullptr);
  ASSERT_TRUE(SaveTempImage(kSlot, kGroup, kPosition, &band.band));
  // The link's target is unchanged byte for byte, and below, the name is a regular file again.
  EXPECT_EQ(FileBytes(victim), victimBytes);
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// Saves 450 bytes with files limited to 100 bytes.
QX_CHILD_BODY(SavesAnImageLargerThanFilesMayBe) {
  std::string path;
  if (!MakeTempFilePath(kSlot, kGroup, kPosition, &path)) return 1;
  // With SIGXFSZ ignored, writing past the limit makes the write fail instead of killing the
  // child.
  std::signal(SIGXFSZ, SIG_IGN);
  // The limit is 100 bytes, soft and hard. A 5 x 30 band at 15 bytes a row is 450 bytes, so the
  // write stops partway.
  const rlimit limit{100, 100};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  testing::CallerBand band(5, 30, -15);  // 450 bytes
  if (SaveTempImage(kSlot, kGroup, kPosition, &band.band)) return 3;
  // Each possible failure returns its own code; 0 means the save failed and left no file behind.
  return plat::FileExists(path) ? 4 : 0;
}

TEST_F(TempImageFileTest, AFileThatCannotBeWrittenWholeIsRemoved) {
  const std::string path = PathOf(kSlot, kGroup, kPosition);
  // The size limit is set in a child process, so it never reaches the test process.
  EXPECT_EQ(testing::RunInChild("SavesAnImageLargerThanFilesMayBe"), 0);
  // A stride of 0 gives no layout, and a null band gives none either, so both saves fail before
  // any file is made.
  testing::CallerBand band(5, 3, 0);
  EXPECT_FALSE(SaveTempImage(kSlot, kGroup, kPosition, &band.band)) << "no stride";
  EXPECT_FALSE(SaveTempImage(kSlot, kGroup, kPosition, nullptr));
  EXPECT_FALSE(plat::FileExists(path));
}

TEST_F(TempImageFileTest, TheSweepRemovesEveryPositionThatIsWritten) {
  // These cover the corners of the ranges: slots 0 and 31, groups 0 and 2, and the first and last
  // positions.
  std::vector<std::string> swept = {PathOf(0, 0, 0), PathOf(31, 2, kTempLastPosition), PathOf(7, 1, 0)};
  if constexpr (kTempNamesCarryPosition) {
    swept.push_back(PathOf(0, 0, 1));
    swept.push_back(PathOf(7, 1, 4));
  }
  for (const std::string& path : swept) ASSERT_TRUE(plat::WriteWholeFile(path, "x", 1));
  // This name fits the naming pattern but uses slot 32, which the sweep never forms, so it must
  // survive: the sweep deletes only names it can build.
  const std::string other = TempFileFolder() + (kTempNamesCarryPosition ? "qxs0032_0_1.tmp" : "qx0032_0.tmp");
  ASSERT_TRUE(plat::WriteWholeFile(other, "x", 1));
  // The result is 1 because every written file is gone, and names that were never written do not
  // count against it.
  EXPECT_EQ(DeleteAllTempFiles(), 1);
  for (const std::string& path : swept) EXPECT_FALSE(plat::FileExists(path)) << path;
  EXPECT_TRUE(plat::FileExists(other));
  plat::DeleteFile(other);

  ASSERT_TRUE(plat::WriteWholeFile(PathOf(3, 1, kPosition), "x", 1));
  EXPECT_TRUE(DeleteTempImageFile(3, 1, kPosition));
  // Deleting a file that is already gone gives false.
  EXPECT_FALSE(DeleteTempImageFile(3, 1, kPosition)) << "already gone";
}

// Held images outlive no job list: the first process to attach and QXUXInit2 remove them.
class TempFileCleanUpTest : public testing::IsolatedTest {
 protected:
  void TearDown() override { DeleteAllTempFiles(); }
};

// A leftover file at slot 4's last position is removed on attach; a file written after that is
// removed by QXUXInit2, which returns 1.
TEST_F(TempFileCleanUpTest, TheFirstAttachAndQXUXInit2RemoveLeftoverFiles) {
  std::string path;
  ASSERT_TRUE(MakeTempFilePath(4, 1, kTempLastPosition, &path));
  ASSERT_TRUE(plat::WriteWholeFile(path, "x", 1));
  testing::AttachEngineLayer();
  EXPECT_FALSE(plat::FileExists(path));
  ASSERT_TRUE(plat::WriteWholeFile(path, "x", 1));
  EXPECT_EQ(QXUXInit2(), 1);
  EXPECT_FALSE(plat::FileExists(path));
  testing::DetachEngineLayer();
}

}  // namespace
}  // namespace qx::printctl
