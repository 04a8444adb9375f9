/*
 * Checks the fixed values of the WMAM preset table, block by block and gamma set by gamma set. It
 * then checks that, with the coefficients SetWMAMParamsByMedia loads, CImageFilter::DoWMAM returns
 * each pixel's per-channel gamma lookup unchanged, on both flat and random bands.
 */
#include "data/modules/wmam_preset_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "imaging/filter_test_band.h"
#include "imaging/image_filter.h"
#include "imaging/wmam_utility.h"

namespace qx {
namespace {

using testing::Band16;
using testing::Band24;

// The values that differ among the four blocks: the gain base and the Q taps.
struct BlockFacts {
  const WMAMCommonBlock* block;
  int16_t gainBase;
  double q[5];
};

TEST(WMAMPresetTable, HoldsTheFixedValues) {
  const WMAMPresetTable& t = GetWMAMPresetTable();
  EXPECT_EQ(t.scaleDE, 1.0 / 64);
  EXPECT_EQ(t.scaleAC, 1.0 / 256);
  EXPECT_EQ(t.smoothingDivisor, 1000.0);
  const BlockFacts blocks[] = {{&t.block0, 3, {485, 8, 4, 2, 1}},
                               {&t.block1, 11, {485, 8, 4, 2, 1}},
                               {&t.block2, 11, {485, 8, 4, 2, 1}},
                               {&t.block3, 2, {490, 5, 3, 1, 1}}};
  const double strength[11] = {0.0, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9, 1.0, 1.1, 1.2, 1.3};
  const double p[5] = {350, 100, 30, 15, 5};
  for (const BlockFacts& f : blocks) {
    const WMAMCommonBlock& b = *f.block;
    EXPECT_EQ(b.verticalDistance, 1);
    EXPECT_EQ(b.horizontalDistance, 1);
    EXPECT_EQ(b.thresholdHigh, 2);
    EXPECT_EQ(b.thresholdLow, 2);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(b.gainHighBase[k], f.gainBase);
      EXPECT_EQ(b.gainLowBase[k], f.gainBase);
    }
    EXPECT_EQ(b.startOffset, 0.0);
    EXPECT_EQ(b.darknessFactor, 0.0);
    EXPECT_EQ(b.decayFactor, 0.0);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(b.wmam.P[i], p[i]);
      EXPECT_EQ(b.wmam.Q[i], f.q[i]);
    }
    // With the centre tap doubled, P and Q each sum to 1000, the divisor CWMam's smoothing uses,
    // so a flat line smooths to itself.
    EXPECT_EQ(2 * b.wmam.P[0] + 2 * (b.wmam.P[1] + b.wmam.P[2] + b.wmam.P[3] + b.wmam.P[4]), 1000.0);
    EXPECT_EQ(2 * b.wmam.Q[0] + 2 * (b.wmam.Q[1] + b.wmam.Q[2] + b.wmam.Q[3] + b.wmam.Q[4]), 1000.0);
    // CWMam::SetParams turns each of these values into 20 / 64.
    for (double e : b.wmam.E) EXPECT_EQ(e, 20.0);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(b.strength[i], strength[i]);
    EXPECT_EQ(b.startColumn, 12);
    EXPECT_EQ(b.endColumn, 60);
    EXPECT_EQ(b.rowsPerGroup, 128);
    EXPECT_DOUBLE_EQ(b.adjust[0], 0.93);
    EXPECT_DOUBLE_EQ(b.adjust[8], 0.965);
    EXPECT_EQ(b.adjust[16], 1.0);
    EXPECT_EQ(b.adjust[255], 1.0);
  }
  const WMAMGammaSet* sets[] = {&t.block0Gamma[0], &t.block0Gamma[1], &t.block0Gamma[2],
                                &t.block1Gamma,    &t.block2Gamma,    &t.block3Gamma};
  for (const WMAMGammaSet* s : sets) {
    for (const auto& levels : s->levels) {
      // Level 0 maps to 4095 in every set except block 3's, which starts at 4065, and no table
      // rises as its index grows.
      EXPECT_EQ(levels[0], s == &t.block3Gamma ? 4065 : 4095);
      EXPECT_GE(levels[255], 400);
      EXPECT_LE(levels[255], 910);
      for (int i = 1; i < 256; ++i) EXPECT_LE(levels[i], levels[i - 1]) << "black prints densest";
    }
  }
}

// The shipped coefficients are neutral: whatever the preset and the level, the 12-bit path gives the
// plain gamma lookup of every pixel, so a flat field stays flat.
TEST(WMAMPresetTable, NeutralValuesLeaveTheGammaLookupAsItIs) {
  std::mt19937 rng(21);
  struct Case {
    int gammaIndex, level, code, flags;
  } cases[] = {{0, 9, 0, 0}, {1, 4, 0, 0}, {2, -1, 259, 0}, {3, 7, 0, 0x80}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    auto params = std::make_unique<WMAMParams>();
    ASSERT_EQ(SetWMAMParamsByMedia(params.get(), c.gammaIndex, nullptr, static_cast<int16_t>(c.level), c.code,
                                   c.flags, 0x80),
              1);
    for (bool flat : {true, false}) {
      Band24 band(80, 20, true);
      if (flat) {
        band.Fill(90);
      } else {
        band.FillRandom(rng, 255);
      }
      Band16 out(80, 20, true);
      CImageFilter filter;
      // The input carries 8 bits a sample and the output 16, and DoWMAM is expected to report 0 on
      // these runs.
      ASSERT_EQ(filter.DoWMAM(band.band(), out.band(), params.get(), QXImageSize{80, 20}), 0);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
          for (int ch = 0; ch < 3; ++ch)
            ASSERT_EQ(out.at(x, y, ch), params->gamma.gammaTable[ch][band.at(x, y, ch)]) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace qx
