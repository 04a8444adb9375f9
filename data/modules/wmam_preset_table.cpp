// Neutral values of the WMAM preset table; each value's meaning is documented in the header.
#include "data/modules/wmam_preset_table.h"

namespace qx {
namespace {

struct TapSet {
  double centre, d1, d2, d3, d4;
};

constexpr TapSet kTapsP{350, 100, 30, 15, 5};
constexpr TapSet kTapsQ{485, 8, 4, 2, 1};
constexpr TapSet kTapsQLast{490, 5, 3, 1, 1};

// The five taps of a symmetric row filter: the centre weight and the weights at distances 1 to 4
// on each side. Every set used here gives 2 x centre + 2 x (d1 + d2 + d3 + d4) = 1000, for example
// 2 x 350 + 2 x 150.
constexpr void SetTaps(double (&taps)[5], const TapSet& set) {
  taps[0] = set.centre;
  taps[1] = set.d1;
  taps[2] = set.d2;
  taps[3] = set.d3;
  taps[4] = set.d4;
}

// Only the gain base and the Q taps differ between the four blocks; every other field gets the
// same neutral value in each.
constexpr WMAMCommonBlock MakeCommonBlock(int16_t gainBase, const TapSet& tapsQ) {
  WMAMCommonBlock b{};
  b.verticalDistance = 1;
  b.horizontalDistance = 1;
  b.thresholdHigh = 2;
  b.thresholdLow = 2;
  for (int k = 0; k < 8; ++k) {
    b.gainHighBase[k] = gainBase;
    b.gainLowBase[k] = gainBase;
  }
  b.startOffset = 0.0;
  b.darknessFactor = 0.0;
  b.decayFactor = 0.0;
  for (int i = 0; i < 256; ++i) {
    b.wmam.A[i] = 128.0;
    b.wmam.B[i] = 0.0;
    b.wmam.C[i] = 128.0;
    b.wmam.D[i] = 0.0;
    b.wmam.E[i] = 20.0;
  }
  SetTaps(b.wmam.P, kTapsP);
  SetTaps(b.wmam.Q, tapsQ);
  constexpr double kStrength[kWMAMStrengthLevels] = {0.0, 0.15, 0.3, 0.45, 0.6, 0.75,
                                                     0.9, 1.0,  1.1, 1.2,  1.3};
  for (int i = 0; i < kWMAMStrengthLevels; ++i) b.strength[i] = kStrength[i];
  b.startColumn = 12;
  b.endColumn = 60;
  b.rowsPerGroup = 128;
  // Entry 0 gives 0.93, entry 8 gives 0.965, and entries from 16 on give 1.0.
  for (int i = 0; i < 256; ++i) b.adjust[i] = i < 16 ? 0.93 + 0.07 * i / 16 : 1.0;
  return b;
}

// A straight line from `black` at entry 0 to `white` at entry 255, rounded to the nearest level.
constexpr WMAMGammaSet MakeGammaSet(int black, int white) {
  WMAMGammaSet g{};
  for (int i = 0; i < 256; ++i) {
    // This is (black - white) x i / 255 rounded to the nearest level, because adding 255 before
    // dividing by 510 adds one half; it relies on black >= white, which every call below keeps.
    // For 4095 to 640 at i = 1: (3455 x 2 + 255) / 510 = 14, so the level is 4081; at i = 255 it
    // is exactly 640.
    const int level = black - ((black - white) * i * 2 + 255) / 510;
    // The red, green and blue blocks get the same level.
    for (auto& block : g.levels) block[i] = static_cast<uint16_t>(level);
  }
  return g;
}

constexpr WMAMPresetTable MakeTable() {
  WMAMPresetTable t{};
  t.scaleDE = 1.0 / 64;
  t.scaleAC = 1.0 / 256;
  t.smoothingDivisor = 1000.0;
  // Block 0 gets gain base 3, blocks 1 and 2 get 11, and block 3 gets 2 with its own Q taps.
  t.block0 = MakeCommonBlock(3, kTapsQ);
  t.block0Gamma[0] = MakeGammaSet(4095, 640);
  t.block0Gamma[1] = MakeGammaSet(4095, 520);
  t.block0Gamma[2] = MakeGammaSet(4095, 760);
  t.block1 = MakeCommonBlock(11, kTapsQ);
  t.block1Gamma = MakeGammaSet(4095, 800);
  t.block2 = MakeCommonBlock(11, kTapsQ);
  t.block2Gamma = MakeGammaSet(4095, 910);
  t.block3 = MakeCommonBlock(2, kTapsQLast);
  t.block3Gamma = MakeGammaSet(4065, 400);
  return t;
}

// Because the table is constexpr, it is built at compile time and holds its values before any
// dynamic initialization reads it through GetWMAMPresetTable.
constexpr WMAMPresetTable kWMAMPresetTable = MakeTable();

}  // namespace

const WMAMPresetTable& GetWMAMPresetTable() { return kWMAMPresetTable; }

}  // namespace qx
