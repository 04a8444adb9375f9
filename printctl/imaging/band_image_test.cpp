/*
 * Checks the band allocation calls against the records they fill: the row order and stride the
 * creators set, their white fill, a copy of a whole block, a copy placed on a paper-sized white
 * canvas whose rows are rounded up, and a rectangle copy clipped to where two bands' bounds
 * overlap. OwnedBand frees each created band through DeleteBandImage when it goes out of scope, so
 * a created band must be read while its holder is alive.
 */
#include "imaging/band_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "imaging/filter_test_band.h"

namespace qx {
namespace {

using testing::Band24;

// Owns a band made by the code under test.
struct OwnedBand {
  QXDBandImageParams band{};
  ~OwnedBand() { DeleteBandImage(&band); }
  uint8_t At(int x, int y, int ch) const {
    const int h = band.bounds.bottom - band.bounds.top;
    // A negative stride puts the top row first in memory and a positive one puts it last, so with
    // a positive stride row y sits h - 1 - y rows up from baseAddr.
    const int memoryRow = band.rowBytes < 0 ? y : h - 1 - y;
    return band.baseAddr[static_cast<size_t>(std::abs(band.rowBytes)) * memoryRow + x * 3 + ch];
  }
};

TEST(BandImageTest, CreateBandImageIsWhiteWithTheRequestedRowOrder) {
  for (int sign : {-1, 1}) {
    OwnedBand out;
    // The rectangle is left, top, right, bottom: 5 pixels by 2 rows, so 15 bytes a row and 30 in
    // the block, all of which are checked below.
    ASSERT_EQ(CreateBandImage(&out.band, QXRect{2, 3, 7, 5}, sign), 1);
    EXPECT_EQ(out.band.rowBytes, sign * 15);  // 3 x width, not rounded up
    EXPECT_EQ(out.band.bounds.left, 2);
    EXPECT_EQ(out.band.bounds.bottom, 5);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(out.band.baseAddr[i], 255);
  }
  OwnedBand wide;
  // Six bytes a pixel here: 5 x 6 = 30, with the requested sign.
  ASSERT_EQ(CreateBandImage16(&wide.band, QXRect{0, 0, 5, 2}, -1), 1);
  EXPECT_EQ(wide.band.rowBytes, -30);
}

TEST(BandImageTest, CreateRefusesEmptyAndOversizedRectangles) {
  QXDBandImageParams out{nullptr, 0, {}};
  EXPECT_EQ(CreateBandImage(&out, QXRect{0, 0, 0, 5}, 1), 0);
  EXPECT_EQ(CreateBandImage(&out, QXRect{5, 0, 0, 5}, 1), 0);
  // 3 x 800000000 = 2.4 x 10^9 passes INT32_MAX, as 6 x 400000000 does for the 16-bit form below.
  EXPECT_EQ(CreateBandImage(&out, QXRect{0, 0, 800000000, 1}, 1), 0);  // stride beyond 32 bits
  EXPECT_EQ(CreateBandImage16(&out, QXRect{0, 0, 400000000, 1}, 1), 0);
  EXPECT_EQ(CreateBandImage(nullptr, QXRect{0, 0, 1, 1}, 1), 0);
  EXPECT_EQ(out.baseAddr, nullptr);
  // Deleting a record that holds no block, or passing no record, is expected to return quietly.
  DeleteBandImage(&out);
  DeleteBandImage(nullptr);
}

TEST(BandImageTest, CreateCopyCopiesTheWholeBlockAndRecord) {
  // Three bytes of padding a row give a stride of 12, so the block compared below is 12 x 4 = 48
  // bytes.
  Band24 src(3, 4, false, 3);
  std::mt19937 rng(1);
  src.FillRandom(rng, 255);
  OwnedBand copy;
  ASSERT_EQ(CreateCopy(&copy.band, src.band()), 1);
  EXPECT_NE(copy.band.baseAddr, src.band()->baseAddr);
  EXPECT_EQ(copy.band.rowBytes, src.band()->rowBytes);
  EXPECT_EQ(std::memcmp(copy.band.baseAddr, src.block(), 12 * 4), 0);

  QXDBandImageParams shortStride = *src.band();
  shortStride.rowBytes = 8;  // 3 pixels need 9 bytes a row
  QXDBandImageParams out{};
  EXPECT_EQ(CreateCopy(&out, &shortStride), 0);
  EXPECT_EQ(CreateCopy(&out, nullptr), 0);
  EXPECT_EQ(out.baseAddr, nullptr);
}

TEST(BandImageTest, PaperSizeCanvasRoundsRowsUpAndPlacesTheBand) {
  for (bool topDown : {true, false}) {
    Band24 src(2, 2, topDown);
    src.Fill(0);
    src.at(1, 1, 2) = 77;
    QXDBandImageParams placed = *src.band();
    // Only paper column 3 of rows 1 and 2 takes source pixels; source column 1 falls at x = 4,
    // past the 4-wide paper.
    placed.bounds = QXRect{3, 1, 5, 3};  // the last column and beyond
    OwnedBand out;
    ASSERT_EQ(CreateCopyPaperSize(&out.band, &placed, 4, 3), 1);
    // 4 x 3 = 12 bytes is already a multiple of four; the sign follows the source's row order.
    EXPECT_EQ(out.band.rowBytes, topDown ? -12 : 12);
    EXPECT_EQ(out.band.bounds.right, 4);
    EXPECT_EQ(out.band.bounds.bottom, 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        const bool inside = x == 3 && y >= 1;
        EXPECT_EQ(out.At(x, y, 0), inside ? 0 : 255) << x << "," << y;
      }
    }
    EXPECT_EQ(out.At(3, 2, 2), 0);  // source (0, 1); its (1, 1) lies off the paper
  }
  Band24 src(2, 2, true);
  OwnedBand five;
  ASSERT_EQ(CreateCopyPaperSize(&five.band, src.band(), 5, 2), 1);
  // 5 x 3 = 15 bytes a row is rounded up to 16.
  EXPECT_EQ(five.band.rowBytes, -16);
  QXDBandImageParams outside = *src.band();
  outside.bounds = QXRect{10, 10, 12, 12};
  OwnedBand white;
  ASSERT_EQ(CreateCopyPaperSize(&white.band, &outside, 5, 2), 1);
  // Bounds that miss the paper leave the whole 16 x 2 block white.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(white.band.baseAddr[i], 255);
}

TEST(BandImageTest, CopyRectCopiesTheIntersectionBetweenRowOrders) {
  Band24 from(4, 3, true);
  std::mt19937 rng(2);
  from.FillRandom(rng, 255);
  from.band()->bounds = QXRect{1, 1, 5, 4};
  Band24 to(4, 4, false, 2);
  to.Fill(9);
  // from covers x 1..5 and y 1..4, and to covers 0..4 both ways, so to's pixels from (1, 1) on
  // take from's pixels one left and one up, and from's last column is clipped off.
  ASSERT_TRUE(CopyBandImageRect(to.band(), from.band()));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      for (int ch = 0; ch < 3; ++ch) {
        const bool inside = x >= 1 && y >= 1;
        EXPECT_EQ(to.at(x, y, ch), inside ? from.at(x - 1, y - 1, ch) : 9) << x << "," << y;
      }
    }
  }
  QXDBandImageParams shortStride = *from.band();
  shortStride.rowBytes = -11;
  EXPECT_FALSE(CopyBandImageRect(to.band(), &shortStride));
  EXPECT_FALSE(CopyBandImageRect(nullptr, from.band()));
}

}  // namespace
}  // namespace qx
