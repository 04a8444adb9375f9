/*
 * Tests the WMAM utility against a preset table where every value encodes its block, gamma set and
 * channel, so any value read back shows where it came from. The cases cover block and gamma-set
 * selection, failure without a selection or with a level outside the table, gain rounding, scaling
 * of D, the caller's gamma table for index 4, the negative-level path, the gamma-index mapping,
 * and the exported setters checked against the built-in table.
 */
#include "imaging/wmam_utility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace qx {
namespace {

// A preset table whose every value says where it comes from: block b, gamma set g, channel c.
std::unique_ptr<WMAMPresetTable> MakeTable() {
  auto t = std::make_unique<WMAMPresetTable>();
  WMAMCommonBlock* blocks[4] = {&t->block0, &t->block1, &t->block2, &t->block3};
  for (int b = 0; b < 4; ++b) {
    WMAMCommonBlock& k = *blocks[b];
    // Each scalar is offset by the block number. For block 1 this gives thresholds 4 and 6,
    // horizontal distance 2 and vertical distance 3.
    k.verticalDistance = static_cast<int16_t>(2 + b);
    k.horizontalDistance = static_cast<int16_t>(1 + b);
    k.thresholdHigh = static_cast<int16_t>(3 + b);
    k.thresholdLow = static_cast<int16_t>(5 + b);
    for (int e = 0; e < 8; ++e) {
      // For block 1, entry 0 has base 20 for the high gain and -20 for the low gain.
      k.gainHighBase[e] = static_cast<int16_t>(10 * (b + 1) + e);
      k.gainLowBase[e] = static_cast<int16_t>(-(10 * (b + 1) + e));
    }
    // The fractions .25, .5 and .75 keep the three factors apart when read back.
    k.startOffset = b + 0.25;
    k.darknessFactor = b + 0.5;
    k.decayFactor = b + 0.75;
    for (int i = 0; i < 256; ++i) {
      k.wmam.A[i] = 1000 * b + i;
      // D is one above A, so scaled D values cannot be mistaken for A. For block 3, A[5] is 3005
      // and D[5] is 3006.
      k.wmam.D[i] = 1000 * b + i + 1;
      k.wmam.E[i] = -i;
      k.adjust[i] = b + i / 1000.0;
    }
    // Strength index s holds 0.1 x s, so index 5 gives 0.5 and index 10 gives 1.0.
    for (int s = 0; s < kWMAMStrengthLevels; ++s) k.strength[s] = 0.1 * s;
    k.startColumn = b;
    k.endColumn = 10 + b;
    k.rowsPerGroup = 20 + b;
  }
  // The sets are numbered 0 to 5 in this order, the same numbering ExpectSelection takes. Blocks 1
  // to 3 therefore own sets 3 to 5.
  WMAMGammaSet* sets[6] = {&t->block0Gamma[0], &t->block0Gamma[1], &t->block0Gamma[2],
                           &t->block1Gamma,    &t->block2Gamma,    &t->block3Gamma};
  for (int g = 0; g < 6; ++g)
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) sets[g]->levels[c][i] = static_cast<uint16_t>(1000 * g + 300 * c + i);
  return t;
}

// The gamma set (0..5 in table order) and block the utility hands out.
void ExpectSelection(const CWMAMUtility& u, int set, int block) {
  WMAMGammaParams gamma{};
  ASSERT_EQ(u.GetGammaTables(&gamma), 1);
  for (int b = 0; b < 3; ++b) {
    // Table 0 serves blue: the set's last block.
    EXPECT_EQ(gamma.gammaTable[b][7], 1000 * set + 300 * (2 - b) + 7) << "set " << set;
  }
  EXPECT_EQ(gamma.startOffset, block + 0.25);
  EXPECT_EQ(gamma.darknessFactor, block + 0.5);
  EXPECT_EQ(gamma.decayFactor, block + 0.75);
  WMAMAdjustParams adjust{};
  ASSERT_EQ(u.GetAdjustParams(&adjust), 1);
  EXPECT_EQ(adjust.factor[9], block + 0.009);
  EXPECT_EQ(adjust.startColumn, block);
  EXPECT_EQ(adjust.endColumn, 10 + block);
  EXPECT_EQ(adjust.rowsPerGroup, 20 + block);
}

TEST(WMAMUtility, SelectsBlockAndGammaSet) {
  const auto table = MakeTable();
  struct Case {
    int type, set;
  } byType[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
  for (const Case& c : byType) {
    CWMAMUtility u(*table);
    EXPECT_EQ(u.SelectPreset(c.type), 1);
    ExpectSelection(u, c.set, 0);
  }
  // The full build chooses block 2 by bit 7 alone (mask 0x80), the second build when bit 7 is the only
  // one of the upper four bits (mask 0xF0).
  struct MediaCase {
    int code, flags, mask, block;
  } byMedia[] = {{259, 0, 0x80, 3},    {259, 0x80, 0x80, 3}, {0, 0x80, 0x80, 2},   {258, 0x180, 0x80, 2},
                 {0, 0xC0, 0x80, 2},   {0, 0x7F, 0x80, 1},   {260, 0, 0x80, 1},    {0, 0x80, 0xF0, 2},
                 {0, 0x18F, 0xF0, 2},  {0, 0xC0, 0xF0, 1},   {0, 0x90, 0xF0, 1},   {0, 0x7F, 0xF0, 1},
                 {259, 0x90, 0xF0, 3}};
  for (const MediaCase& c : byMedia) {
    SCOPED_TRACE(::testing::Message() << c.code << ", " << c.flags << ", mask " << c.mask);
    CWMAMUtility u(*table);
    EXPECT_EQ(u.SelectPresetByMedia(c.code, c.flags, c.mask), 1);
    // Adding 2 maps blocks 1 to 3 to their sets 3 to 5.
    ExpectSelection(u, c.block + 2, c.block);
  }
}

TEST(WMAMUtility, GettersNeedASelectionAndALevelOfTheTable) {
  const auto table = MakeTable();
  // Nothing is selected, so every getter and Fill must return 0.
  CWMAMUtility none(*table);
  auto params = std::make_unique<WMAMParams>();
  EXPECT_EQ(none.GetGammaTables(&params->gamma), 0);
  EXPECT_EQ(none.GetAdjustParams(&params->adjust), 0);
  EXPECT_EQ(none.GetAptMParams(&params->aptm, 3), 0);
  EXPECT_EQ(none.GetWMamParams(&params->wmam, 3), 0);
  EXPECT_EQ(FillWMAMParams(&none, params.get(), 0, nullptr, 3), 0);

  CWMAMUtility u(*table);
  u.SelectPreset(0);
  // The table covers levels -1 to 9: -2 falls below it, and 10 and 32767 fall above it.
  for (int level : {-2, 10, 32767}) {
    EXPECT_EQ(u.GetAptMParams(&params->aptm, level), 0) << level;
    EXPECT_EQ(u.GetWMamParams(&params->wmam, level), 0) << level;
    EXPECT_EQ(FillWMAMParams(&u, params.get(), 0, nullptr, static_cast<int16_t>(level)), 0) << level;
  }
}

// Block 1, level 4: strength 0.5; gains trunc(0.5 x base + 0.5), toward zero: 20 -> 10, 21 -> 11,
// -20 -> -9, -21 -> -10.
TEST(WMAMUtility, SharpeningFromTheBlockByLevel) {
  const auto table = MakeTable();
  CWMAMUtility u(*table);
  u.SelectPresetByMedia(0, 0, 0x80);
  AptMParams p{};
  // It is set to 1 first to show that GetAptMParams clears it.
  p.rampFlag = 1;
  ASSERT_EQ(u.GetAptMParams(&p, 4), 1);
  // The expected offsets follow block 1's horizontal distance of 2 and vertical distance of 3.
  const int16_t dx[8] = {-2, 0, 2, -2, 2, -2, 0, 2};
  const int16_t dy[8] = {-3, -3, -3, 0, 0, 3, 3, 3};
  for (int k = 0; k < 8; ++k) {
    const int base = 20 + k;
    // (base + 1) / 2 in integers equals trunc(0.5 x base + 0.5); base 21 gives 11.
    EXPECT_EQ(p.entries[k].gainHigh, (base + 1) / 2) << k;
    // Base 21 gives -10.5 + 0.5 = -10, the same as -((21 - 1) / 2).
    EXPECT_EQ(p.entries[k].gainLow, -((base - 1) / 2)) << k;
    EXPECT_EQ(p.entries[k].thresholdHigh, 4);
    EXPECT_EQ(p.entries[k].thresholdLow, 6);
    EXPECT_EQ(p.entries[k].dx, dx[k]) << k;
    EXPECT_EQ(p.entries[k].dy, dy[k]) << k;
  }
  EXPECT_EQ(p.rampFlag, 0);
  EXPECT_EQ(p.tenthsFlag, 1);
}

TEST(WMAMUtility, FilterCoefficientsWithStrengthOnD) {
  const auto table = MakeTable();
  CWMAMUtility u(*table);
  // Code 259 selects block 3, whose A values start at 3000.
  u.SelectPresetByMedia(259, 0, 0x80);
  auto section = std::make_unique<WMamSection>();
  ASSERT_EQ(u.GetWMamParams(section.get(), 9), 1);  // strength 1.0
  EXPECT_EQ(section->A[5], 3005);
  // Level 9 reads index 10, and 0.1 x 10 is computed as the table computes it, so the comparison
  // of doubles is exact.
  EXPECT_EQ(section->D[5], 3006 * (0.1 * 10));
  EXPECT_EQ(section->E[200], -200);
  ASSERT_EQ(u.GetWMamParams(section.get(), 2), 1);  // strength 0.3
  EXPECT_EQ(section->D[0], 3001 * (0.1 * 3));
  // Level -1 has strength 0: every D entry becomes 0 while A keeps its values.
  ASSERT_EQ(u.GetWMamParams(section.get(), -1), 1);
  for (double d : section->D) EXPECT_EQ(d, 0.0);
  EXPECT_EQ(section->A[255], 3255);
}

TEST(WMAMUtility, FillTakesTheCallersGammaTableOnlyForIndex4) {
  const auto table = MakeTable();
  std::vector<uint16_t> own(768);
  for (int i = 0; i < 768; ++i) own[i] = static_cast<uint16_t>(50000 + i);  // red, green, blue
  for (int index : {4, 3}) {
    CWMAMUtility u(*table);
    u.SelectPreset(0);
    auto p = std::make_unique<WMAMParams>();
    ASSERT_EQ(FillWMAMParams(&u, p.get(), index, own.data(), 5), 1);
    EXPECT_EQ(p->level, 5);
    for (int b = 0; b < 3; ++b) {
      // Index 4 reads the caller's block 2 - b. Index 3 keeps preset set 0, channel 2 - b.
      const int expected = index == 4 ? 50000 + 256 * (2 - b) + 9 : 300 * (2 - b) + 9;
      EXPECT_EQ(p->gamma.gammaTable[b][9], expected) << index;
    }
    EXPECT_EQ(p->adjust.rowsPerGroup, 20);
    // Block 0, entry 0 has base 10: 0.6 x 10 + 0.5 truncates to 6.
    EXPECT_EQ(p->aptm.entries[0].gainHigh, 6);  // level 5: strength 0.6 x 10
  }
}

TEST(WMAMUtility, FillWithSharpeningOffZeroesTheBlockAndD) {
  const auto table = MakeTable();
  CWMAMUtility u(*table);
  u.SelectPreset(2);
  auto p = std::make_unique<WMAMParams>();
  // The bytes are filled with a pattern so the memcmp shows that Fill zeroed all of them.
  std::memset(&p->aptm, 0x5A, sizeof p->aptm);
  ASSERT_EQ(FillWMAMParams(&u, p.get(), 1, nullptr, -1), 1);
  const AptMParams zero{};
  EXPECT_EQ(std::memcmp(&p->aptm, &zero, sizeof zero), 0);
  EXPECT_EQ(p->level, -1);
  for (double d : p->wmam.D) EXPECT_EQ(d, 0.0);
  // SelectPreset(2) chose set 2 and no caller table was given, so table 0 holds channel 2 of set 2
  // at level 0.
  EXPECT_EQ(p->gamma.gammaTable[0][0], 2000 + 600);
}

TEST(WMAMUtility, GammaIndex) {
  // 256 is the largest value returned unchanged, and 257 is the first to be shifted down.
  const int cases[][2] = {{0, 0}, {3, 3}, {256, 256}, {257, 0}, {258, 1}, {261, 4}};
  for (const auto& c : cases) EXPECT_EQ(GetGammaIndex(c[0]), c[1]) << c[0];
}

// The exported setters go to the built-in table; what they select is read back against it.
void ExpectBuiltInSet(const WMAMParams& p, const WMAMGammaSet& set) {
  // Samples every 51st level, from 0 to 255.
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < 256; i += 51) EXPECT_EQ(p.gamma.gammaTable[b][i], set.levels[2 - b][i]) << b << "/" << i;
}

TEST(WMAMUtility, SettersSelectFromTheBuiltInTable) {
  const WMAMPresetTable& t = GetWMAMPresetTable();
  // The built-in sets must differ at the sampled levels, or a wrong selection would go unnoticed.
  ASSERT_NE(t.block0Gamma[0].levels[0][128], t.block0Gamma[1].levels[0][128]);
  ASSERT_NE(t.block0Gamma[1].levels[0][128], t.block0Gamma[2].levels[0][128]);
  ASSERT_NE(t.block1Gamma.levels[0][128], t.block3Gamma.levels[0][128]);
  auto p = std::make_unique<WMAMParams>();
  struct Case {
    int index;
    const WMAMGammaSet* set;
  } plain[] = {{0, &t.block0Gamma[1]}, {1, &t.block0Gamma[2]}, {2, &t.block0Gamma[0]}, {-1, &t.block0Gamma[0]}};
  for (const Case& c : plain) {
    ASSERT_EQ(SetWMAMParams(p.get(), c.index, nullptr, 3), 1);
    ExpectBuiltInSet(*p, *c.set);
  }
  struct MediaCase {
    int index, code, flags;
    const WMAMGammaSet* set;
  } media[] = {{2, 259, 0, &t.block3Gamma}, {3, 0, 0x80, &t.block2Gamma}, {0, 0, 0, &t.block1Gamma},
               {5, 259, 0x80, &t.block0Gamma[0]}, {-2, 259, 0, &t.block0Gamma[0]}};
  for (const MediaCase& c : media) {
    ASSERT_EQ(SetWMAMParamsByMedia(p.get(), c.index, nullptr, 3, c.code, c.flags, 0x80), 1);
    ExpectBuiltInSet(*p, *c.set);
  }
  std::vector<uint16_t> own(768, 1234);
  // Index 4 is above 3, so block 0 is chosen despite code 259, as startOffset confirms, and the
  // caller's table takes the place of its gamma set.
  ASSERT_EQ(SetWMAMParamsByMedia(p.get(), 4, own.data(), 3, 259, 0, 0x80), 1);
  EXPECT_EQ(p->gamma.gammaTable[1][17], 1234);
  EXPECT_EQ(p->gamma.startOffset, t.block0.startOffset);
}

}  // namespace
}  // namespace qx
