#include "imaging/band_image_scale.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imaging/band_image_scale_reference.h"
#include "imaging/filter_test_band.h"
#include "imaging/scoped_thread_limit.h"

namespace qx {
namespace {

using testing::Band24;

struct SizeScaleCase {
  const char* what;
  int srcW, srcH;
  bool srcTopDown;
  int dstW, dstH;
  bool dstTopDown;
};

TEST(BandImageScaleTest, MatchesThePlainFormulasUpAndDown) {
  const SizeScaleCase cases[] = {
      {"enlarged", 3, 2, false, 7, 5, false},
      {"twice the size, rows in opposite orders", 5, 4, true, 10, 8, false},
      {"enlarged, rows in opposite orders", 6, 5, false, 11, 13, true},
      {"wider, as high", 4, 3, false, 9, 3, false},
      {"halved", 8, 6, false, 4, 3, false},
      {"reduced by odd ratios", 7, 5, true, 3, 2, true},
      {"narrower but taller", 6, 3, false, 4, 7, true},
      {"lower but wider", 3, 6, true, 7, 4, false},
      {"equal sizes", 5, 4, false, 5, 4, true},
      {"1 x 1 to 1 x 1", 1, 1, false, 1, 1, false},
      {"1 x 1 enlarged", 1, 1, true, 4, 3, false},
      {"reduced to 1 x 1", 9, 7, false, 1, 1, true},
      {"one row enlarged", 4, 1, false, 9, 1, false},
      {"one column enlarged", 1, 4, true, 1, 9, true},
      {"grown more than a hundredfold while narrower", 2, 1, false, 1, 250, false},
      {"taller by a hundredfold and more, wider otherwise", 5, 2, true, 3, 230, false},
      {"taller by more than two hundredfold, narrower", 3, 2, false, 2, 450, true},
  };
  std::mt19937 rng(21);
  for (const SizeScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Band24 src(c.srcW, c.srcH, c.srcTopDown, 2);
    src.FillRandom(rng, 255);
    Band24 scaled(c.dstW, c.dstH, c.dstTopDown, 1);
    Band24 plain(c.dstW, c.dstH, c.dstTopDown, 1);
    ASSERT_TRUE(ScaleBandImage(src.band(), scaled.band()));
    testing::ReferenceScaleToSize(src, plain);
    // The padding past each row is compared too: nothing outside the bounds is written.
    EXPECT_TRUE(scaled.Block() == plain.Block());
  }
}

// Sizes from one pixel to ratios past two hundredfold either way, in both row orders.
TEST(BandImageScaleTest, MatchesThePlainFormulasOnRandomSizes) {
  std::mt19937 rng(2112);
  std::uniform_int_distribution<int> small(1, 9), order(0, 1);
  std::uniform_int_distribution<int> large(1, 700);
  for (int n = 0; n < 300; ++n) {
    const int srcW = small(rng), srcH = small(rng);
    const bool wide = n % 3 == 0;
    const int dstW = wide ? large(rng) : small(rng), dstH = wide ? small(rng) : (n % 3 == 1 ? large(rng) : small(rng));
    SCOPED_TRACE(::testing::Message() << srcW << " x " << srcH << " to " << dstW << " x " << dstH);
    Band24 src(srcW, srcH, order(rng) == 1, order(rng));
    src.FillRandom(rng, 255);
    const bool topDown = order(rng) == 1;
    Band24 scaled(dstW, dstH, topDown, 1), plain(dstW, dstH, topDown, 1);
    ASSERT_TRUE(ScaleBandImage(src.band(), scaled.band()));
    testing::ReferenceScaleToSize(src, plain);
    ASSERT_TRUE(scaled.Block() == plain.Block());
  }
}

// Bands large enough to be split over the imaging threads give the plain form's bytes at any limit.
TEST(BandImageScaleTest, MatchesThePlainFormulasAtEveryThreadLimit) {
  const SizeScaleCase cases[] = {{"enlarged", 300, 200, false, 733, 461, true},
                                 {"reduced", 900, 700, true, 411, 289, false}};
  std::mt19937 rng(2113);
  for (const SizeScaleCase& c : cases) {
    Band24 src(c.srcW, c.srcH, c.srcTopDown, 2);
    src.FillRandom(rng, 255);
    Band24 plain(c.dstW, c.dstH, c.dstTopDown, 1);
    testing::ReferenceScaleToSize(src, plain);
    for (int limit : {1, 2, 8}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", limit " << limit);
      const testing::ScopedThreadLimit threads(limit);
      Band24 scaled(c.dstW, c.dstH, c.dstTopDown, 1);
      ASSERT_TRUE(ScaleBandImage(src.band(), scaled.band()));
      EXPECT_TRUE(scaled.Block() == plain.Block());
    }
  }
}

// A top-down band shrunk in its own pixels: each destination row lies at or above the source rows it
// reads, so the result is the one into a separate band, however many threads the band is split over.
TEST(BandImageScaleTest, ReducesATopDownBandInItsOwnPixels) {
  std::mt19937 rng(2114);
  Band24 src(900, 700, true);
  src.FillRandom(rng, 255);
  Band24 expected(411, 289, true);
  ASSERT_TRUE(ScaleBandImage(src.band(), expected.band()));
  for (int limit : {1, 8}) {
    SCOPED_TRACE(::testing::Message() << "limit " << limit);
    const testing::ScopedThreadLimit threads(limit);
    Band24 shared = src;
    QXDBandImageParams inPlace = *shared.band();
    inPlace.bounds = expected.band()->bounds;
    ASSERT_TRUE(ScaleBandImage(shared.band(), &inPlace));
    bool same = true;
    for (int y = 0; y < 289 && same; ++y) {
      for (int x = 0; x < 411 && same; ++x) {
        for (int ch = 0; ch < 3; ++ch) same = same && shared.at(x, y, ch) == expected.at(x, y, ch);
      }
    }
    EXPECT_TRUE(same);
  }
}

TEST(BandImageScaleTest, EqualSizesCopyAndEndsAlign) {
  std::mt19937 rng(22);
  Band24 src(6, 5, false);
  src.FillRandom(rng, 255);
  Band24 copy(6, 5, true);
  ASSERT_TRUE(ScaleBandImage(src.band(), copy.band()));
  EXPECT_EQ(copy.Image(), src.Image());

  // Twice as wide and high: the corners fall on the source's corners exactly.
  Band24 twice(12, 10, false);
  ASSERT_TRUE(ScaleBandImage(src.band(), twice.band()));
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(twice.at(0, 0, ch), src.at(0, 0, ch));
    EXPECT_EQ(twice.at(11, 0, ch), src.at(5, 0, ch));
    EXPECT_EQ(twice.at(0, 9, ch), src.at(0, 4, ch));
    EXPECT_EQ(twice.at(11, 9, ch), src.at(5, 4, ch));
  }
}

TEST(BandImageScaleTest, HalfSizeIsTheRoundedMeanOfTwoByTwoBlocks) {
  std::mt19937 rng(23);
  Band24 src(6, 4, true);
  src.FillRandom(rng, 255);
  Band24 half(3, 2, false);
  ASSERT_TRUE(ScaleBandImage(src.band(), half.band()));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      for (int ch = 0; ch < 3; ++ch) {
        const int sum = src.at(2 * x, 2 * y, ch) + src.at(2 * x + 1, 2 * y, ch) + src.at(2 * x, 2 * y + 1, ch) +
                        src.at(2 * x + 1, 2 * y + 1, ch);
        EXPECT_EQ(half.at(x, y, ch), (sum + 2) / 4) << x << "," << y;
      }
    }
  }
}

// Reduced in width while 250 times taller: the destination's rows cover no source area at all, and the
// last one starts at the source's end. Each takes the source row it starts in, or the last one.
TEST(BandImageScaleTest, RowsGrownPastTheSourceTakeItsRowsAndEndOnItsLast) {
  Band24 src(2, 2, true);
  const uint8_t values[2][2] = {{10, 21}, {100, 131}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int ch = 0; ch < 3; ++ch) src.at(x, y, ch) = static_cast<uint8_t>(values[y][x] + ch);
  Band24 tall(1, 500, false);
  tall.Fill(0);
  ASSERT_TRUE(ScaleBandImage(src.band(), tall.band()));
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(tall.at(0, 0, ch), 16 + ch);     // (10 + 21 + 1) / 2, rounded
    EXPECT_EQ(tall.at(0, 248, ch), 16 + ch);   // its bounds end at the first row's end
    EXPECT_EQ(tall.at(0, 249, ch), 116 + ch);  // (100 + 131 + 1) / 2
    EXPECT_EQ(tall.at(0, 499, ch), 116 + ch);  // bounds from 200, the source's end, on
  }
}

// Positions of j x (100 x W - 100) and sums of whole areas in hundredths squared are past 32 bits here.
TEST(BandImageScaleTest, LargeBandsAreScaledExactly) {
  std::mt19937 rng(24);
  const SizeScaleCase cases[] = {
      {"a long row enlarged", 30000, 1, false, 40000, 2, false},
      {"a long row reduced", 40000, 2, true, 30000, 1, false},
  };
  for (const SizeScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Band24 src(c.srcW, c.srcH, c.srcTopDown);
    src.FillRandom(rng, 255);
    Band24 scaled(c.dstW, c.dstH, c.dstTopDown), plain(c.dstW, c.dstH, c.dstTopDown);
    ASSERT_TRUE(ScaleBandImage(src.band(), scaled.band()));
    testing::ReferenceScaleToSize(src, plain);
    EXPECT_TRUE(scaled.Block() == plain.Block());
  }

  // One destination pixel for 1500 x 1500 source pixels: a total weight of 2.25 x 10^10.
  Band24 big(1500, 1500, false);
  big.FillRandom(rng, 255);
  int64_t sums[3] = {0, 0, 0};
  for (int y = 0; y < 1500; ++y)
    for (int x = 0; x < 1500; ++x)
      for (int ch = 0; ch < 3; ++ch) sums[ch] += big.at(x, y, ch);
  Band24 one(1, 1, true);
  ASSERT_TRUE(ScaleBandImage(big.band(), one.band()));
  const int64_t pixels = 1500 * 1500;
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(one.at(0, 0, ch), (sums[ch] * 2 + pixels) / (2 * pixels)) << ch;
  }
}

TEST(BandImageScaleTest, RefusesMissingInvalidAndOversizedBandsUntouched) {
  Band24 src(4, 3, false), dst(5, 4, false);
  src.Fill(9);
  dst.Fill(7);
  const std::vector<uint8_t> untouched = dst.Block();
  const std::vector<uint8_t> sourceBefore = src.Block();
  // Large sizes over a small block: refused before any pixel is read.
  auto oversized = [&](int32_t width, int32_t height) {
    QXDBandImageParams band = *src.band();
    band.rowBytes = width * 3;
    band.bounds = {0, 0, width, height};
    return band;
  };
  struct Case {
    const char* what;
    QXDBandImageParams source;
    QXDBandImageParams destination;
  };
  auto with = [](QXDBandImageParams band, auto change) {
    change(band);
    return band;
  };
  const QXDBandImageParams s = *src.band(), d = *dst.band();
  const Case cases[] = {
      {"source without pixels", with(s, [](auto& b) { b.baseAddr = nullptr; }), d},
      {"destination without pixels", s, with(d, [](auto& b) { b.baseAddr = nullptr; })},
      {"source stride 0", with(s, [](auto& b) { b.rowBytes = 0; }), d},
      {"destination stride 0", s, with(d, [](auto& b) { b.rowBytes = 0; })},
      {"source stride short of 3 x width", with(s, [](auto& b) { b.rowBytes = 11; }), d},
      {"destination stride short of 3 x width", s, with(d, [](auto& b) { b.rowBytes = -14; })},
      {"source without width", with(s, [](auto& b) { b.bounds.right = 0; }), d},
      {"source with negative height", with(s, [](auto& b) { b.bounds.top = 5; }), d},
      {"destination without height", s, with(d, [](auto& b) { b.bounds.bottom = 0; })},
      {"destination with negative width", s, with(d, [](auto& b) { b.bounds.left = 6; })},
      {"widths whose positions pass 64 bits", oversized(500000000, 1), oversized(500000000, 1)},
      {"heights whose positions pass 64 bits", oversized(1, 1 << 30), oversized(1, 1 << 30)},
      {"an area whose sums pass 64 bits", oversized(1000000, 10000000), d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QXDBandImageParams destination = c.destination;
    EXPECT_FALSE(ScaleBandImage(&c.source, &destination));
    // The oversized destinations lie over the source's block.
    EXPECT_TRUE(dst.Block() == untouched);
    EXPECT_TRUE(src.Block() == sourceBefore);
  }
  EXPECT_FALSE(ScaleBandImage(nullptr, dst.band()));
  EXPECT_FALSE(ScaleBandImage(src.band(), nullptr));
  EXPECT_FALSE(EnlargeBandImage(nullptr, dst.band()));
  EXPECT_FALSE(ReduceBandImage(src.band(), nullptr));
  EXPECT_TRUE(dst.Block() == untouched);
}

}  // namespace
}  // namespace qx
