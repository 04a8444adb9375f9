/*
 * Checks ScaleImage against plain per-pixel forms of bilinear enlargement and area-average
 * reduction, and pins a few results worked by hand. Band24 supplies the bands, and ImageRow maps a
 * row counted from the last row in memory to the image row Band24 addresses, so the reference
 * forms count rows the way the scaling does. Random cases compare whole blocks for percents on
 * both sides of 100. Small cases check rounding, the unwritten parts of the canvas, top-down row
 * order and the refusal of bad input.
 */
#include "imaging/band_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "imaging/filter_test_band.h"

namespace qx {
namespace {

using testing::Band24;

// Row i counted from the last row in memory, as the scaling counts rows.
int ImageRow(const Band24& band, bool topDown, int i) { return topDown ? band.height() - 1 - i : i; }

// The plain forms: each destination pixel straight from the formulas.
void ReferenceEnlarge(const Band24& src, bool srcTopDown, Band24& dst, bool dstTopDown, int percent) {
  // (i x m) >> 8 is a position in hundredths of a source pixel; at 200 % m is 12800, so i = 1
  // lands at 50, half way from pixel 0 to pixel 1.
  const int64_t m = 2560000 / percent;
  const int cols = std::min<int>(src.width() * percent / 100, dst.width());
  const int rows = std::min<int>(src.height() * percent / 100, dst.height());
  for (int i = 0; i < rows; ++i) {
    const int64_t pr = (i * m) >> 8;
    const int u = static_cast<int>(pr / 100), v = static_cast<int>(pr % 100);
    // On the last source row the neighbour is that row itself, so nothing past the end is read;
    // columns are handled the same way below.
    const int u1 = u == src.height() - 1 ? u : u + 1;
    for (int j = 0; j < cols; ++j) {
      const int64_t pc = (j * m) >> 8;
      const int b = static_cast<int>(pc / 100), c = static_cast<int>(pc % 100);
      const int b1 = b == src.width() - 1 ? b : b + 1;
      for (int ch = 0; ch < 3; ++ch) {
        auto P = [&](int row, int col) { return int{src.at(col, ImageRow(src, srcTopDown, row), ch)}; };
        // Each pair of weights sums to 100, so the four products total 10000, and adding 5000
        // rounds the quotient to the nearest level.
        const int value = (v * ((100 - c) * P(u1, b) + c * P(u1, b1)) + (100 - v) * ((100 - c) * P(u, b) + c * P(u, b1)) + 5000) / 10000;
        dst.at(j, ImageRow(dst, dstTopDown, i), ch) = static_cast<uint8_t>(std::min(value, 255));
      }
    }
  }
}

void ReferenceReduce(const Band24& src, bool srcTopDown, Band24& dst, bool dstTopDown, int percent) {
  const int64_t m = 2560000 / percent;
  const int cols = std::min<int>(src.width() * percent / 100, dst.width());
  const int rows = std::min<int>(src.height() * percent / 100, dst.height());
  for (int i = 0; i < rows; ++i) {
    // r0..r1 is the destination row's span in hundredths of a source row, clipped at the end of
    // the source.
    const int64_t r0 = (i * m) >> 8, r1 = std::min<int64_t>(((i + 1) * m) >> 8, 100 * src.height());
    for (int j = 0; j < cols; ++j) {
      const int64_t c0 = (j * m) >> 8, c1 = std::min<int64_t>(((j + 1) * m) >> 8, 100 * src.width());
      for (int ch = 0; ch < 3; ++ch) {
        int64_t sum = 0, total = 0;
        for (int64_t sr = r0 / 100; sr * 100 < r1; ++sr) {
          for (int64_t sc = c0 / 100; sc * 100 < c1; ++sc) {
            // A source pixel weighs by its overlap with the span on both axes, so pixels cut by a
            // span border count in part.
            const int64_t weight = (std::min(r1, sr * 100 + 100) - std::max(r0, sr * 100)) *
                                   (std::min(c1, sc * 100 + 100) - std::max(c0, sc * 100));
            sum += weight * src.at(static_cast<int>(sc), ImageRow(src, srcTopDown, static_cast<int>(sr)), ch);
            total += weight;
          }
        }
        dst.at(j, ImageRow(dst, dstTopDown, i), ch) = static_cast<uint8_t>((sum + 5000) / total);
      }
    }
  }
}

// At 100 % m is 25600, so each destination pixel spans exactly one source pixel with weight 10000,
// and (v x 10000 + 5000) / 10000 gives back v.
TEST(BandScaleTest, HundredPercentCopiesTheBand) {
  std::mt19937 rng(5);
  Band24 src(37, 23, false, 1);
  src.FillRandom(rng, 255);
  Band24 dst(37, 23, false);
  ASSERT_EQ(ScaleImage(src.band(), dst.band(), 100), 1);
  EXPECT_EQ(dst.Image(), src.Image());
}

TEST(BandScaleTest, TwoHundredPercentInterpolatesTowardTheNextPixels) {
  Band24 src(2, 2, false);
  src.Fill(0);
  src.at(1, 0, 0) = 100;
  src.at(0, 1, 0) = 200;
  src.at(1, 1, 0) = 40;
  Band24 dst(4, 4, false);
  ASSERT_EQ(ScaleImage(src.band(), dst.band(), 200), 1);
  EXPECT_EQ(dst.at(0, 0, 0), 0);
  EXPECT_EQ(dst.at(1, 0, 0), 50);  // half way to the right
  EXPECT_EQ(dst.at(1, 1, 0), 85);  // (50 x 12000 + 50 x 5000 + 5000) / 10000
  EXPECT_EQ(dst.at(2, 1, 0), 70);  // last column: its own value on both sides
  EXPECT_EQ(dst.at(3, 3, 0), 40);
}

TEST(BandScaleTest, FiftyPercentAveragesRoundingDown) {
  Band24 src(4, 2, false);
  for (int x = 0; x < 4; ++x) {
    src.at(x, 0, 1) = static_cast<uint8_t>(10 + x);
    src.at(x, 1, 1) = static_cast<uint8_t>(20 + x);
  }
  Band24 dst(3, 2, false);
  dst.Fill(1);
  // Only 2 x 1 pixels come out (4 x 50 / 100 and 2 x 50 / 100), each a 2 x 2 block with weights
  // 10000 and a total of 40000, so the added 5000 is only an eighth of a level.
  ASSERT_EQ(ScaleImage(src.band(), dst.band(), 50), 1);
  EXPECT_EQ(dst.at(0, 0, 1), 15);  // 62 / 4 = 15.5 comes out as 15
  EXPECT_EQ(dst.at(1, 0, 1), 17);
  // Only the scaled 2 x 1 pixels are written.
  EXPECT_EQ(dst.at(2, 0, 1), 1);
  EXPECT_EQ(dst.at(0, 1, 1), 1);
}

TEST(BandScaleTest, TopDownBandsAreCountedFromTheirBottomRow) {
  Band24 src(1, 3, true);
  for (int y = 0; y < 3; ++y) src.at(0, y, 0) = static_cast<uint8_t>(10 * (y + 1));
  Band24 dst(1, 4, true);
  dst.Fill(0);
  // Destination row i is canvas row 3 - i and source row i is image row 2 - i, so the bottoms line
  // up and only 3 rows are written.
  ASSERT_EQ(ScaleImage(src.band(), dst.band(), 100), 1);
  EXPECT_EQ(dst.at(0, 0, 0), 0);  // the top row of the taller canvas is left as it was
  EXPECT_EQ(dst.at(0, 1, 0), 10);
  EXPECT_EQ(dst.at(0, 3, 0), 30);
}

TEST(BandScaleTest, MatchesThePlainFormsOnRandomBands) {
  std::mt19937 rng(6);
  struct Case {
    int srcW, srcH, dstW, dstH, percent;
    bool topDown;
  } cases[] = {
      {613, 407, 1000, 1000, 137, false}, {613, 407, 700, 500, 333, true}, {613, 407, 400, 300, 73, false},
      {613, 407, 613, 407, 99, true},     {613, 407, 100, 100, 7, false},  {50, 40, 4000, 20, 32767, true},
      {400, 300, 20, 20, 1, false},
  };
  // 32767 is the largest int16_t percent: its step is 2560000 / 32767 = 78 and the canvas clips
  // the result to 4000 x 20. At 1 % each of the 4 x 3 destination pixels averages 100 x 100 source
  // pixels.
  for (const Case& c : cases) {
    Band24 src(c.srcW, c.srcH, c.topDown, 2);
    src.FillRandom(rng, 255);
    Band24 fast(c.dstW, c.dstH, c.topDown, 1), plain(c.dstW, c.dstH, c.topDown, 1);
    // Both canvases start from the same fill, so the comparison sees only what the two forms
    // write.
    fast.Fill(255);
    plain.Fill(255);
    ASSERT_EQ(ScaleImage(src.band(), fast.band(), static_cast<int16_t>(c.percent)), 1);
    // ScaleImage enlarges only above 100 %, so the 99 % case goes through the reduction.
    if (c.percent > 100) {
      ReferenceEnlarge(src, c.topDown, plain, c.topDown, c.percent);
    } else {
      ReferenceReduce(src, c.topDown, plain, c.topDown, c.percent);
    }
    EXPECT_TRUE(fast.Block() == plain.Block()) << c.percent << "%";
  }
}

TEST(BandScaleTest, RefusesBadPercentsAndBands) {
  Band24 src(4, 4, false), dst(4, 4, false);
  // Percents of 0 and below are refused by ScaleImage before either band is looked at.
  EXPECT_EQ(ScaleImage(src.band(), dst.band(), 0), 0);
  EXPECT_EQ(ScaleImage(src.band(), dst.band(), -50), 0);
  QXDBandImageParams bad = *dst.band();
  bad.baseAddr = nullptr;
  EXPECT_EQ(ScaleImage(src.band(), &bad, 100), 0);
  bad = *dst.band();
  bad.rowBytes = 0;
  EXPECT_EQ(ScaleImage(src.band(), &bad, 100), 0);
  bad.rowBytes = 11;  // a 4-pixel row needs 12
  EXPECT_EQ(ScaleImage(src.band(), &bad, 200), 0);
  bad = *dst.band();
  // PrepareScale refuses any destination that GetBandLayout does not report as Ok, even at a
  // percent that otherwise succeeds.
  bad.bounds.bottom = 0;
  EXPECT_EQ(ScaleImage(src.band(), &bad, 50), 0);
  QXDBandImageParams badSource = *src.band();
  badSource.rowBytes = 6;
  EXPECT_EQ(ScaleImage(&badSource, dst.band(), 100), 0);
  EXPECT_EQ(ScaleImage(nullptr, dst.band(), 100), 0);
}

}  // namespace
}  // namespace qx
