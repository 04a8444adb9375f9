/*
 * Checks frame packing's byte order, bounds, pixel stride and replacement of the out block, then
 * checks the quarter turn on a small band, on large padded bands in both row orders against the
 * plain per-pixel mapping, and with destinations of the wrong size or stride.
 */
#include "imaging/band_reshape.h"

#include <gtest/gtest.h>

#include <random>

#include "imaging/band_image.h"
#include "imaging/filter_test_band.h"
#include "imaging/parallel_rows.h"

namespace qx {
namespace {

using testing::Band24;

TEST(BandReshapeTest, FramePackingIsTopDownRgbWhateverTheRowOrder) {
  // Indexed by the row order, so the two packings can be compared afterwards.
  std::vector<uint8_t> packed[2];
  for (bool topDown : {true, false}) {
    Band24 src(3, 2, topDown, 1);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        for (int ch = 0; ch < 3; ++ch) src.at(x, y, ch) = static_cast<uint8_t>(y * 100 + x * 10 + ch);
    src.band()->bounds = QXRect{4, 5, 7, 7};
    QXDBandImageParams out{};
    ASSERT_EQ(ConvertFromFrame2Dot(src.band(), &out), 1);
    EXPECT_EQ(out.rowBytes, 3);  // pixels, not bytes
    EXPECT_EQ(out.bounds.left, 4);
    EXPECT_EQ(out.bounds.bottom, 7);
    packed[topDown].assign(out.baseAddr, out.baseAddr + 18);
    DeleteBandImage(&out);
  }
  EXPECT_EQ(packed[0], packed[1]);
  // Top-left pixel first, as red, green, blue; the next row starts 9 bytes on.
  EXPECT_EQ(packed[1][0], 2);
  EXPECT_EQ(packed[1][2], 0);
  // Byte 9 is channel 2 of pixel (0, 1), 100 + 2; byte 17 is channel 0 of pixel (2, 1), 100 + 20.
  EXPECT_EQ(packed[1][9], 102);
  EXPECT_EQ(packed[1][17], 120);
}

TEST(BandReshapeTest, FramePackingReplacesTheOutBufferAndRefusesBadBands) {
  Band24 src(2, 2, true);
  QXDBandImageParams out{};
  ASSERT_EQ(CreateBandImage(&out, QXRect{0, 0, 1, 1}, 1), 1);  // freed by the packing (checked by ASan)
  ASSERT_EQ(ConvertFromFrame2Dot(src.band(), &out), 1);
  DeleteBandImage(&out);

  QXDBandImageParams shortStride = *src.band();
  shortStride.rowBytes = -5;
  // A negative stride of 5 is short of a 2-pixel row's 6 bytes.
  EXPECT_EQ(ConvertFromFrame2Dot(&shortStride, &out), 0);
  EXPECT_EQ(ConvertFromFrame2Dot(nullptr, &out), 0);
  EXPECT_EQ(ConvertFromFrame2Dot(src.band(), nullptr), 0);
  // After DeleteBandImage and three refusals the record still holds no block.
  EXPECT_EQ(out.baseAddr, nullptr);
}

TEST(BandReshapeTest, TransposeTurnsCounterClockwise) {
  Band24 src(3, 2, true);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) src.at(x, y, 0) = static_cast<uint8_t>(y * 3 + x);
  Band24 dst(2, 3, true);
  ASSERT_EQ(CopyBandImageTransposed(src.band(), dst.band(), 3), 1);
  // Source top-right (2, 0) becomes the top-left; source bottom-left (0, 1) the bottom-right.
  EXPECT_EQ(dst.at(0, 0, 0), 2);
  // Destination (1, 0) reads source row 1 at column 2: 1 x 3 + 2 = 5.
  EXPECT_EQ(dst.at(1, 0, 0), 5);
  EXPECT_EQ(dst.at(0, 2, 0), 0);
  EXPECT_EQ(dst.at(1, 2, 0), 3);
}

TEST(BandReshapeTest, TransposeMatchesThePlainFormOnLargeBands) {
  std::mt19937 rng(3);
  for (bool topDown : {true, false}) {
    // The sizes cross several 32-pixel tiles, and the padding of 2 against 1 in the destination
    // makes any stride mistake show.
    Band24 src(301, 517, topDown, 2);
    src.FillRandom(rng, 255);
    Band24 dst(517, 301, topDown, 1);
    ASSERT_EQ(CopyBandImageTransposed(src.band(), dst.band(), 0), 1);
    bool same = true;
    for (int r = 0; r < 517; ++r)
      for (int c = 0; c < 301; ++c)
        for (int ch = 0; ch < 3; ++ch) same = same && dst.at(r, 300 - c, ch) == src.at(c, r, ch);
    EXPECT_TRUE(same);
  }
}

TEST(BandReshapeTest, TransposeRefusesADestinationOfTheWrongSize) {
  Band24 src(3, 2, true);
  Band24 same(3, 2, true);
  Band24 narrow(1, 3, true);
  // Neither a same-size nor a 1 x 3 destination swaps the source's 3 x 2, so both are refused.
  EXPECT_EQ(CopyBandImageTransposed(src.band(), same.band(), 3), 0);
  EXPECT_EQ(CopyBandImageTransposed(src.band(), narrow.band(), 3), 0);
  Band24 dst(2, 3, true);
  QXDBandImageParams shortStride = *dst.band();
  shortStride.rowBytes = -5;
  EXPECT_EQ(CopyBandImageTransposed(src.band(), &shortStride, 3), 0);
  EXPECT_EQ(CopyBandImageTransposed(nullptr, dst.band(), 3), 0);
}

}  // namespace
}  // namespace qx
