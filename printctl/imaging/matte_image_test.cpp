/*
 * Tests LoadMatteImage against files written beside the test program: a file of exactly the
 * matte's size, a smaller request on a longer file, and each failure code. SetUp names the file
 * after the process id so that simultaneous runs do not collide, and TearDown deletes it.
 */
#include "imaging/matte_image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "imaging/band_image.h"
#include "imaging/own_module.h"
#include "platform/files.h"

namespace qx {
namespace {

// A matte file beside the test program (the module that holds the imaging code), removed afterwards.
class MatteImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = "qx_matte_test_" + std::to_string(::getpid()) + ".raw";
    path_ = OwnModuleFolder() + name_;
    ASSERT_FALSE(OwnModuleFolder().empty());
  }
  void TearDown() override { plat::DeleteFile(path_); }

  // Samples 0, 1, 2, ... as little-endian 16-bit values, cut to `bytes`.
  void WriteFile(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    // Sample i/2 is stored low byte first, so byte 2k holds the low byte of k and byte 2k+1 its
    // high byte.
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i % 2 == 0 ? (i / 2) & 0xFF : (i / 2) >> 8);
    ASSERT_TRUE(plat::WriteWholeFile(path_, data.data(), data.size()));
  }

  std::string name_, path_;
};

TEST_F(MatteImageTest, LoadsAFileOfExactlyTheSpecSize) {
  WriteFile(5 * 3 * 2);
  const MatteSpec matte{name_.c_str(), 5, 3};
  QXDBandImageParams out{};
  ASSERT_EQ(LoadMatteImage(matte, QXImageSize{5, 3}, &out), 0);
  EXPECT_EQ(out.rowBytes, -10);
  EXPECT_EQ(out.bounds.right, 5);
  EXPECT_EQ(out.bounds.bottom, 3);
  // A 5 x 3 matte holds 15 samples, so the last one, 14, starts at byte 28, and its low byte is
  // 14.
  EXPECT_EQ(out.baseAddr[2 * 14], 14);  // the last sample
  DeleteBandImage(&out);
}

TEST_F(MatteImageTest, ASmallerRequestKeepsTheFilesRowLength) {
  WriteFile(5 * 3 * 2 + 7);  // longer files are fine
  QXDBandImageParams out{};
  ASSERT_EQ(LoadMatteImage(MatteSpec{name_.c_str(), 5, 3}, QXImageSize{2, 1}, &out), 0);
  // The stride is still -2 x 5 = -10, the matte's full row, while the bounds shrink to the 2 x 1
  // request.
  EXPECT_EQ(out.rowBytes, -10);
  EXPECT_EQ(out.bounds.right, 2);
  EXPECT_EQ(out.bounds.bottom, 1);
  DeleteBandImage(&out);
}

TEST_F(MatteImageTest, ReportsEachFailure) {
  WriteFile(5 * 3 * 2 - 1);
  const MatteSpec matte{name_.c_str(), 5, 3};
  QXDBandImageParams out{};
  EXPECT_EQ(LoadMatteImage(matte, QXImageSize{5, 3}, &out), 1);  // one byte short
  EXPECT_EQ(LoadMatteImage(matte, QXImageSize{6, 3}, &out), 2);
  EXPECT_EQ(LoadMatteImage(matte, QXImageSize{5, 4}, &out), 2);
  EXPECT_EQ(LoadMatteImage(matte, QXImageSize{0, 3}, &out), 2);
  EXPECT_EQ(LoadMatteImage(MatteSpec{"qx_matte_test_missing.raw", 5, 3}, QXImageSize{5, 3}, &out), 1);
  EXPECT_EQ(LoadMatteImage(MatteSpec{nullptr, 5, 3}, QXImageSize{5, 3}, &out), 1);
  // No call above returned 0, so out was never filled and its zero-initialized baseAddr is still
  // null.
  EXPECT_EQ(out.baseAddr, nullptr);
}

}  // namespace
}  // namespace qx
