#include "imaging/effect_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace qx {
namespace {

std::unique_ptr<EffectParams> BlockWithTables() {
  auto p = std::make_unique<EffectParams>();
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < 256; ++j) p->inputTables[c][j] = static_cast<uint16_t>(1000 * c + 3 * j);
  }
  return p;
}

uint16_t Sample16(const std::vector<uint8_t>& block, size_t byteOffset) {
  uint16_t v;
  std::memcpy(&v, block.data() + byteOffset, sizeof v);
  return v;
}

TEST(ApplyEffectTableTest, LooksEachByteUpInItsChannelsTable) {
  auto p = BlockWithTables();
  // 2 x 2 pixels, rows padded to 8 bytes (24-bit) and 14 bytes (16-bit).
  std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 255, 0, 0};
  for (int sign : {1, -1}) {
    std::vector<uint8_t> out(28, 0xEE);
    QXDBandImageParams band24{pixels.data(), 8 * sign, {0, 0, 2, 2}};
    QXDBandImageParams band16{out.data(), 14 * sign, {0, 0, 2, 2}};
    ASSERT_EQ(ApplyEffectTable(&band24, &band16, p.get()), 1);
    // Rows are walked in memory order, whatever the sign.
    EXPECT_EQ(Sample16(out, 0), 3);             // table 0 [1]
    EXPECT_EQ(Sample16(out, 2), 1000 + 6);      // table 1 [2]
    EXPECT_EQ(Sample16(out, 4), 2000 + 9);      // table 2 [3]
    EXPECT_EQ(Sample16(out, 6), 12);            // table 0 [4]
    EXPECT_EQ(Sample16(out, 14), 21);           // second row: table 0 [7]
    EXPECT_EQ(Sample16(out, 24), 2000 + 765);   // table 2 [255]
    EXPECT_EQ(out[12], 0xEE);                   // the row padding is left alone
  }
}

TEST(ApplyEffectTableTest, RefusesBandsItCannotWalk) {
  auto p = BlockWithTables();
  std::vector<uint8_t> pixels(6 * 4, 1);
  std::vector<uint8_t> out(12 * 4, 0xEE);
  const QXDBandImageParams good24{pixels.data(), 6, {0, 0, 2, 2}};
  const QXDBandImageParams good16{out.data(), 12, {0, 0, 2, 2}};
  struct Case {
    const char* name;
    QXDBandImageParams band24;
    QXDBandImageParams band16;
  };
  const Case cases[] = {
      {"no 24-bit pixels", {nullptr, 6, {0, 0, 2, 2}}, good16},
      {"no 16-bit pixels", good24, {nullptr, 12, {0, 0, 2, 2}}},
      {"zero stride", {pixels.data(), 0, {0, 0, 2, 2}}, good16},
      {"24-bit stride short of the width", {pixels.data(), 5, {0, 0, 2, 2}}, good16},
      {"16-bit stride short of the width", good24, {out.data(), -11, {0, 0, 2, 2}}},
      {"no width", {pixels.data(), 6, {2, 0, 2, 2}}, good16},
      {"no height", {pixels.data(), 6, {0, 1, 2, 1}}, good16},
      {"16-bit band smaller", good24, {out.data(), 12, {0, 0, 2, 1}}},
  };
  for (const Case& c : cases) {
    QXDBandImageParams band16 = c.band16;
    EXPECT_EQ(ApplyEffectTable(&c.band24, &band16, p.get()), 0) << c.name;
    EXPECT_EQ(out, std::vector<uint8_t>(48, 0xEE)) << c.name;
  }
  QXDBandImageParams band16 = good16;
  EXPECT_EQ(ApplyEffectTable(nullptr, &band16, p.get()), 0);
  EXPECT_EQ(ApplyEffectTable(&good24, nullptr, p.get()), 0);
  EXPECT_EQ(ApplyEffectTable(&good24, &band16, nullptr), 0);
  EXPECT_EQ(out, std::vector<uint8_t>(48, 0xEE));
}

// Entries 0 and 255 and three entries between, each case's expected new levels worked out by hand:
// new j = a - ((r + 20v) / r) x (a - old j) + 0.5, truncated, clamped, with a = entry 0, r = a - entry 255.
TEST(AdjustEffectContrastTest, StretchesAboutEntryZero) {
  struct Case {
    uint16_t before[5];  // entries 0, 1, 2, 3, 255
    int16_t value;
    uint16_t after[5];
  };
  const Case cases[] = {
      // r = 1000, q = 1.1: 500 -> 450.5, 0 -> -99.5 (clamped), 2000 -> 2100.5
      {{1000, 500, 0, 2000, 0}, 5, {1000, 450, 0, 2100, 0}},
      // r = 1000, q = 0.8: 0 -> 13000.5; 64000 -> 64200.5
      {{65000, 0, 64000, 64500, 64000}, -10, {65000, 13000, 64200, 64600, 64200}},
      // r = -100, q = 11: 200 -> 1200.5, 65535 -> far above (clamped), 101 -> 111.5
      {{100, 200, 65535, 101, 200}, -50, {100, 1200, 65535, 111, 1200}},
      // r = -65535 (the neutral table), q = 32775 / 65535: j -> q x j + 0.5
      {{0, 257, 1, 3, 65535}, 1638, {0, 129, 1, 2, 32775}},
      // r = 0: the stretch has no span, the channel stays as it was
      {{700, 1, 2, 3, 700}, 9, {700, 1, 2, 3, 700}},
      // value 0: unchanged
      {{1000, 1, 2, 3, 0}, 0, {1000, 1, 2, 3, 0}},
  };
  const int index[5] = {0, 1, 2, 3, 255};
  for (const Case& c : cases) {
    auto p = BlockWithTables();
    for (int k = 0; k < 5; ++k) p->inputTables[1][index[k]] = c.before[k];
    const uint16_t channel0[256] = {};
    std::memcpy(p->inputTables[0], channel0, sizeof channel0);
    const int16_t values[3] = {0, c.value, 0};
    const auto untouched2 = std::vector<uint16_t>(p->inputTables[2], p->inputTables[2] + 256);
    AdjustEffectContrast(p.get(), values);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(p->inputTables[1][index[k]], c.after[k]) << c.value << " entry " << index[k];
    EXPECT_EQ(std::vector<uint16_t>(p->inputTables[2], p->inputTables[2] + 256), untouched2);
    EXPECT_EQ(p->inputTables[0][200], 0);
  }
}

TEST(AdjustEffectContrastTest, EachChannelTakesItsOwnValue) {
  auto p = BlockWithTables();  // channel c: entry j = 1000c + 3j, r = -765
  const int16_t values[3] = {-765 / 20, 0, 765 / 10 / 2};
  AdjustEffectContrast(p.get(), values);
  // channel 0: q = (-765 - 760) / -765 = 1.9934..; entry 100: 0 - q x (0 - 300) + 0.5 = 598.5
  EXPECT_EQ(p->inputTables[0][100], 598);
  EXPECT_EQ(p->inputTables[1][100], 1300);
  // channel 2: q = (-765 + 760) / -765; entry 255: 2000 - q x (-765) + 0.5 = 2005.5
  EXPECT_EQ(p->inputTables[2][255], 2005);
  AdjustEffectContrast(nullptr, values);  // nothing to adjust, no crash
}

// Channel 0 takes the gamma table's third block, channel 2 its first; levels above 4095 count as 4095.
TEST(ApplyEffectGammaTableTest, ScalesTheCurveToEntryZero) {
  auto p = BlockWithTables();
  p->inputTables[0][0] = 8190;
  p->inputTables[1][0] = 4095;
  p->inputTables[2][0] = 100;
  std::vector<uint16_t> gamma(768, 0);
  gamma[512 + 0] = 4095;  // blue block: 8190
  gamma[512 + 1] = 5000;  // clamped to 4095: 8190
  gamma[512 + 2] = 1000;  // 1000 x 8190 / 4095 + 0.5 = 2000.5
  gamma[512 + 3] = 1;     // 2.5
  gamma[256 + 7] = 123;   // green block, scale 1: 123.5
  gamma[0 + 9] = 4000;    // red block: 4000 x 100 / 4095 + 0.5 = 98.18..
  gamma[0 + 0] = 2048;    // 50.51..
  ApplyEffectGammaTable(p.get(), gamma.data());
  EXPECT_EQ(p->inputTables[0][0], 8190);
  EXPECT_EQ(p->inputTables[0][1], 8190);
  EXPECT_EQ(p->inputTables[0][2], 2000);
  EXPECT_EQ(p->inputTables[0][3], 2);
  EXPECT_EQ(p->inputTables[0][4], 0);
  EXPECT_EQ(p->inputTables[1][7], 123);
  EXPECT_EQ(p->inputTables[1][0], 0);
  EXPECT_EQ(p->inputTables[2][9], 98);
  EXPECT_EQ(p->inputTables[2][0], 50);
  ApplyEffectGammaTable(p.get(), nullptr);
  EXPECT_EQ(p->inputTables[0][2], 2000);
}

}  // namespace
}  // namespace qx
