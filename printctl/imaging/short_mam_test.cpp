/*
 * Checks CShortMam against a plain integer rendering of its three row steps: blend toward the
 * running state, smooth with 11 taps, then push each sample away from the smoothed value. The
 * comparison runs on random bands, in both row orders, and includes parameters that drive an index
 * out of the tables. Further tests cover the width limit, rejected bands, flat and white input,
 * which side of a line changes, and the effect of row order.
 */
#include "imaging/short_mam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "imaging/filter_test_band.h"

namespace qx {
namespace {

using testing::Band24;

constexpr ShortMamParams kLevel0 = {200, 200, 168, 0, 0, 90, {469, 16, 8, 4, 2, 1}};
constexpr ShortMamParams kLevel6 = {200, 200, 168, 0, 0, 210, {469, 16, 8, 4, 2, 1}};

// Rounds a / 1024 to the nearest integer, halves away from zero, and adds the centre slot 255: a =
// 1535 gives 256, and a = -1536 gives 253.
int64_t Index(int64_t a) { return a >= 0 ? 255 + ((a + 512) >> 10) : 255 - ((512 - a) >> 10); }
// Indexes under 255 read w[2], index 255 reads w[1], and indexes above it read w[0]. The arrays
// below are built as {Above, Zero, Below}, so a state below the sample (a < 0) takes the Below
// weight.
int64_t Weight(const int32_t (&w)[3], int64_t k) { return k < 255 ? w[2] : k == 255 ? w[1] : w[0]; }

// The plain form: the three steps of every row, straight from the formulas. Returns 0 where the filter
// stops on an index outside the tables.
int ReferenceFilter(Band24& band, const ShortMamParams& p, bool topDown) {
  const int w = band.width(), h = band.height();
  const int32_t recursion[3] = {p.recursionAbove, p.recursionZero, p.recursionBelow};
  const int32_t boost[3] = {p.boostAbove, p.boostZero, p.boostBelow};
  // States are in 1/1024 of a sample and start at 255 x 1024 everywhere, so a first row of 255
  // gives a = 0 and index 255.
  std::vector<int64_t> s(static_cast<size_t>(w) * 3, 255 * 1024), b(s.size());
  for (int n = 0; n < h; ++n) {
    const int y = topDown ? n : h - 1 - n;
    for (int x = 0; x < w; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        const int64_t v = band.at(x, y, ch), a = s[x * 3 + ch] - 1024 * v, k = Index(a);
        if (k < 0 || k > 510) return 0;
        // b is in 1/256 of a sample: b = 256 v + W a / 1024, rounded half away from zero. W = 256
        // lands b on the state, and W = 0 keeps v.
        const int64_t blend = Weight(recursion, k) * a + 262144 * v;
        b[x * 3 + ch] = blend >= 0 ? (blend + 512) >> 10 : -((512 - blend) >> 10);
      }
    auto at = [&](int x, int ch) {
      // Reflects about the end pixels without repeating them: at(-2) reads pixel 2, and at(w + 1)
      // reads pixel w - 3.
      if (x < 0) x = -x;
      if (x > w - 1) x = 2 * (w - 1) - x;
      return b[x * 3 + ch];
    };
    for (int x = 0; x < w; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        int64_t sum = 2 * int64_t{p.taps[0]} * at(x, ch);
        for (int d = 1; d <= 5; ++d) sum += p.taps[d] * (at(x - d, ch) + at(x + d, ch));
        // In every parameter set here the taps, with the centre doubled, sum to 1000 (2 x 469 + 2
        // x 31). Dividing by 250 therefore turns 1/256 units into 1/1024 units, and the + 125
        // rounds sums that are not negative to the nearest.
        s[x * 3 + ch] = (sum + 125) / 250;
      }
    for (int x = 0; x < w; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        // This step reads the state just smoothed from this row, not the one the blend used.
        const int64_t v = band.at(x, y, ch), a = s[x * 3 + ch] - 1024 * v, k = Index(a);
        // Returning here leaves earlier rows, and this row's earlier samples, already rewritten.
        if (k < 0 || k > 510) return 0;
        // 98304 is 96 x 1024, so the result is v - weight x a / 98304, rounded half away from zero
        // and clamped to 0..255. For example, v = 100, a = -10240 and weight 96 give 110.
        const int64_t g = 98304 * v - Weight(boost, k) * a;
        band.at(x, y, ch) = static_cast<uint8_t>(std::clamp<int64_t>((g >= 0 ? g + 49152 : g - 49152) / 98304, 0, 255));
      }
  }
  return 1;
}

TEST(ShortMamTest, MatchesThePlainFormOnRandomBands) {
  std::mt19937 rng(10);
  const ShortMamParams odd = {256, 13, 0, 96, 40, 7, {400, 30, 20, 20, 20, 10}};
  // Recursion weights above 256 overshoot until an index leaves the tables: both forms stop at one place.
  const ShortMamParams failing = {900, 900, 900, 0, 0, 90, {469, 16, 8, 4, 2, 1}};
  struct {
    ShortMamParams params;
    bool topDown;
    int expected;
    int width, height;
  } cases[] = {{kLevel0, true, 1, 301, 97},  {kLevel6, false, 1, 301, 97},  {odd, true, 1, 301, 97},
               {failing, false, 0, 301, 97}, {kLevel6, true, 1, 733, 401}, {odd, false, 1, 733, 401},
               {failing, true, 0, 733, 401}};
  for (const auto& c : cases) {
    Band24 band(c.width, c.height, c.topDown, 3);
    band.FillRandom(rng, 255);
    Band24 plain = band;
    EXPECT_EQ(ReferenceFilter(plain, c.params, c.topDown), c.expected);
    CShortMam mam;
    // The whole byte block must match, so a failing run has to stop at the same sample as the
    // plain form.
    EXPECT_EQ(mam.DoShortMam(band.band(), c.params, c.topDown), c.expected);
    EXPECT_TRUE(band.Block() == plain.Block()) << c.params.boostBelow << " " << c.topDown;
  }
}

TEST(ShortMamTest, NeedsMoreThanSixPixelsARow) {
  std::mt19937 rng(11);
  Band24 seven(7, 5, true), six(6, 5, true);
  seven.FillRandom(rng, 255);
  six.FillRandom(rng, 255);
  const Band24 sevenBefore = seven, sixBefore = six;
  CShortMam mam;
  EXPECT_EQ(mam.DoShortMam(seven.band(), kLevel6, true), 1);
  EXPECT_NE(seven.Image(), sevenBefore.Image());
  EXPECT_EQ(mam.DoShortMam(six.band(), kLevel6, true), 0);
  EXPECT_EQ(six.Image(), sixBefore.Image());
  QXDBandImageParams shortStride = *seven.band();
  // The stride spans 20 bytes, fewer than the 21 taken by seven three-byte pixels.
  shortStride.rowBytes = -20;
  EXPECT_EQ(mam.ProcessBand(&shortStride, true), 0);
  EXPECT_EQ(mam.ProcessBand(nullptr, true), 0);
}

TEST(ShortMamTest, UniformBandsAndAWhiteFirstRowStayAsTheyAre) {
  CShortMam mam;
  Band24 uniform(20, 12, false);
  uniform.Fill(93);
  ASSERT_EQ(mam.DoShortMam(uniform.band(), kLevel6, false), 1);
  for (uint8_t v : uniform.Image()) ASSERT_EQ(v, 93);

  std::mt19937 rng(12);
  Band24 band(20, 12, true);
  band.FillRandom(rng, 255);
  // An all-255 row blends and smooths to exactly 255 x 1024, so a = 0 in the third step whatever
  // the weights.
  for (int x = 0; x < 20; ++x)
    for (int ch = 0; ch < 3; ++ch) band.at(x, 0, ch) = 255;
  ASSERT_EQ(mam.DoShortMam(band.band(), kLevel6, true), 1);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(band.at(x, 0, 1), 255);
}

// The bright line lies above its smoothed value (a < 0, index under 255) and takes the Below
// weights; the dark line lies below it and takes the Above weights.
TEST(ShortMamTest, BrightLinesAreSharpenedAndDarkLinesKept) {
  Band24 band(15, 10, true);
  band.Fill(100);
  for (int y = 0; y < 10; ++y)
    for (int ch = 0; ch < 3; ++ch) {
      band.at(4, y, ch) = 160;
      band.at(10, y, ch) = 40;
    }
  CShortMam mam;
  ASSERT_EQ(mam.DoShortMam(band.band(), kLevel6, true), 1);
  EXPECT_GT(band.at(4, 9, 0), 160);
  EXPECT_EQ(band.at(10, 9, 0), 40);
}

TEST(ShortMamTest, RowOrderMatters) {
  std::mt19937 rng(13);
  Band24 down(16, 16, true);
  down.FillRandom(rng, 255);
  Band24 up = down;
  CShortMam mam;
  // The state carries from row to row, so starting from the other end changes the results.
  ASSERT_EQ(mam.DoShortMam(down.band(), kLevel0, true), 1);
  ASSERT_EQ(mam.DoShortMam(up.band(), kLevel0, false), 1);
  EXPECT_NE(down.Image(), up.Image());
}

}  // namespace
}  // namespace qx
