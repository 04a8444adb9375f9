/*
 * Checks CGammaConv against a plain per-sample conversion on random tables and bands, and traces
 * the leading-row offset through small bands to exact levels. It also covers the cases Convert
 * refuses. A fixture drives AdjustTables over an 8 by 5 band whose windows are columns 1..2 and
 * 5..6, and checks the chosen index, the rewritten tables, and that refused calls change nothing.
 */
#include "imaging/gamma_conv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "imaging/filter_test_band.h"

namespace qx {
namespace {

using testing::Band16;
using testing::Band24;

WMAMGammaParams Tables(uint16_t value, double startOffset, double darkness, double decay) {
  WMAMGammaParams p{};
  for (auto& t : p.gammaTable) std::fill(std::begin(t), std::end(t), value);
  p.startOffset = startOffset;
  p.darknessFactor = darkness;
  p.decayFactor = decay;
  return p;
}

WMAMGammaParams RandomTables(std::mt19937& rng, double startOffset, double darkness, double decay) {
  WMAMGammaParams p = Tables(0, startOffset, darkness, decay);
  for (auto& t : p.gammaTable)
    for (uint16_t& e : t) e = static_cast<uint16_t>(rng() % 4096);
  return p;
}

// The plain form of the conversion.
void ReferenceConvert(const WMAMGammaParams& p, const Band24& src, Band16& dst, int widthArg, bool topDown) {
  double offset = p.startOffset;
  const int w = src.width();
  for (int n = 0; n < src.height(); ++n) {
    const int y = topDown ? n : src.height() - 1 - n;
    // Whether a row is leading is fixed before the update, as in the fast loop's condition, so the
    // row that drops the offset below 0.5 still receives it.
    const bool leading = offset >= 0.5;
    if (leading) {
      double sum[3] = {0, 0, 0};
      for (int x = 0; x < w; ++x)
        for (int ch = 0; ch < 3; ++ch) sum[ch] += src.at(x, y, ch);
      // The darkness terms are added in the same order as in Convert, since a different order can
      // change the double result and so the bits compared below.
      const double mean = ((w * 255 - sum[2]) + ((w * 255 - sum[0]) + (w * 255 - sum[1]))) / (3 * widthArg);
      offset = (offset - mean * offset / 255 * p.darknessFactor / 4095) * p.decayFactor / 4095;
    }
    for (int x = 0; x < w; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        const uint16_t entry = p.gammaTable[ch][src.at(x, y, ch)];
        int v = entry;
        if (leading) {
          // This truncates first and limits afterwards, where OffsetSample compares first; the two
          // give the same level whenever the sum fits an int.
          v = static_cast<int>(std::trunc(entry + offset + 0.5));
          v = v >= 4096 ? 4095 : v < 0 ? 0 : v;
        }
        dst.at(x, y, ch) = static_cast<uint16_t>(v);
      }
    // Setting the offset to 0 keeps every later row plain, as the fast form hands all remaining
    // rows to table lookups.
    if (!leading) offset = 0;  // once off, it stays off
  }
}

TEST(GammaConvTest, MatchesThePlainFormWithAndWithoutTheLeadingOffset) {
  std::mt19937 rng(9);
  struct {
    double start, darkness, decay;
    bool topDown;
  } cases[] = {{0, 0, 0, true}, {0, 0, 0, false}, {800, 3000, 3900, true}, {800, 3000, 3900, false}, {2000, 100, 4094, true}};
  for (const auto& c : cases) {
    const WMAMGammaParams p = RandomTables(rng, c.start, c.darkness, c.decay);
    // The odd sizes and the 1 and 2 bytes of row padding leave rows unaligned. Both destinations
    // start as the same 0xA5 bytes, so comparing whole blocks also reveals any write into the
    // padding.
    Band24 src(523, 611, c.topDown, 1);
    src.FillRandom(rng, 255);
    Band16 fast(523, 611, c.topDown, 2), plain(523, 611, c.topDown, 2);
    CGammaConv conv;
    conv.SetTables(p);
    ASSERT_EQ(conv.Convert(src.band(), fast.band(), 523, 611, c.topDown), 1);
    ReferenceConvert(p, src, plain, 523, c.topDown);
    EXPECT_TRUE(fast.Block() == plain.Block()) << c.start << " " << c.topDown;
  }
}

TEST(GammaConvTest, OffsetSamplesAreLimitedAndFadeFasterOnDarkRows) {
  CGammaConv conv;
  Band24 src(4, 3, true);
  src.Fill(255);
  Band16 dst(4, 3, true);
  // Darkness 0 makes the update offset x 4095 / 4095, so 120 stays, and 4000 + 120 + 0.5 is
  // limited to 4095.
  conv.SetTables(Tables(4000, 120, 0, 4095));  // white rows keep the offset at 120
  ASSERT_EQ(conv.Convert(src.band(), dst.band(), 4, 3, true), 1);
  EXPECT_EQ(dst.at(3, 2, 1), 4095);

  // A black first row halves the offset at once: (1000 - 255 x 1000 / 255 x 2047.5 / 4095) = 500.
  conv.SetTables(Tables(100, 1000, 2047.5, 4095));
  for (int x = 0; x < 4; ++x)
    for (int ch = 0; ch < 3; ++ch) src.at(x, 2, ch) = 0;
  // The black row 2 is processed first and halves the offset to 500. The white rows after it keep
  // that value, so each gives 100 + 500 + 0.5, truncated to 600.
  ASSERT_EQ(conv.Convert(src.band(), dst.band(), 4, 3, false), 1);  // bottom row first
  EXPECT_EQ(dst.at(0, 2, 0), 600);
  EXPECT_EQ(dst.at(0, 0, 0), 600);
  ASSERT_EQ(conv.Convert(src.band(), dst.band(), 4, 3, true), 1);  // white rows first keep 1000
  EXPECT_EQ(dst.at(0, 0, 0), 1100);

  // 0.4 is below the 0.5 threshold, so no row is leading and the plain entry 100 comes out.
  conv.SetTables(Tables(100, 0.4, 0, 4095));
  ASSERT_EQ(conv.Convert(src.band(), dst.band(), 4, 3, true), 1);
  EXPECT_EQ(dst.at(0, 0, 0), 100);
}

TEST(GammaConvTest, ConvertRefusesWhatItCannotConvert) {
  CGammaConv conv;
  conv.SetTables(Tables(7, 500, 0, 4095));
  Band24 src(4, 2, true);
  Band16 dst(4, 2, true);
  dst.Fill(1);
  // The darkness mean divides by the width argument.
  EXPECT_EQ(conv.Convert(src.band(), dst.band(), 0, 2, true), 0);
  // A refusal writes nothing, so the fill value 1 survives.
  EXPECT_EQ(dst.at(0, 0, 0), 1);
  Band16 smaller(3, 2, true);
  EXPECT_EQ(conv.Convert(src.band(), smaller.band(), 4, 2, true), 0);
  QXDBandImageParams shortDst = *dst.band();
  shortDst.rowBytes = -23;  // 4 pixels of 6 bytes
  EXPECT_EQ(conv.Convert(src.band(), &shortDst, 4, 2, true), 0);
  QXDBandImageParams emptySrc = *src.band();
  emptySrc.bounds.right = 0;
  EXPECT_EQ(conv.Convert(&emptySrc, dst.band(), 4, 2, true), 0);
  EXPECT_EQ(dst.at(0, 0, 0), 1);
  // Without the offset the width argument is not needed.
  conv.SetTables(Tables(7, 0, 0, 0));
  EXPECT_EQ(conv.Convert(src.band(), dst.band(), 0, 2, true), 1);
  EXPECT_EQ(dst.at(3, 1, 2), 7);
}

class GammaAdjustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only index 40 halves the pull, so a window mean of 40 shows in the tables, while factor 1.0
    // keeps entry 0 at 2000.
    for (int i = 0; i < 256; ++i) adjust_.factor[i] = i == 40 ? 0.5 : 1.0;
    adjust_.startColumn = 1;
    adjust_.endColumn = 2;
    adjust_.rowsPerGroup = 2;
    tables_ = Tables(2000, 0, 0, 0);
    for (auto& t : tables_.gammaTable) {
      // Entries 1001 and 999 sit around the last entry, 1000, to show how small differences round:
      // 0.5 x 1 + 0.5 gives 1, but 0.5 x -1 + 0.5 gives 0.
      t[1] = 1001;
      t[2] = 999;
      t[255] = 1000;
    }
    band_.Fill(200);
  }
  // Darkens the window cells (columns 5 and 6, the mirror window) of two rows.
  void Darken(int row0, int row1) {
    for (int y : {row0, row1})
      for (int x : {5, 6}) band_.at(x, y, 0) = 40;
  }
  WMAMAdjustParams adjust_{};
  WMAMGammaParams tables_{};
  Band24 band_{8, 5, true};
  CGammaConv conv_;
};

TEST_F(GammaAdjustTest, PullsTablesTowardTheirLastEntryByTheDarkestWindow) {
  // Top-down, rows 2 and 3 are the second group, and their window cells in channel 0 sum to 160
  // over 4 cells, which gives index 40.
  Darken(2, 3);
  ASSERT_EQ(conv_.AdjustTables(&tables_, adjust_, band_.band(), 8, 5, true), 1);
  EXPECT_EQ(conv_.LastAdjustIndex(), 40);
  for (const auto& t : tables_.gammaTable) {
    EXPECT_EQ(t[0], 1500);  // 1000 + trunc(0.5 x 1000 + 0.5)
    EXPECT_EQ(t[1], 1001);  // 1000 + trunc(1.0)
    EXPECT_EQ(t[2], 1000);  // 1000 + trunc(0.0)
    EXPECT_EQ(t[255], 1000);
  }
}

TEST_F(GammaAdjustTest, RowsAfterTheLastWholeGroupAreNotExamined) {
  Darken(0, 1);  // the top rows: the first group top-down, left over bottom-up (5 rows, groups of 2)
  const WMAMGammaParams before = tables_;
  // Bottom-up, the groups are image rows 4 and 3, then 2 and 1, leaving row 0 out, so only row 1
  // of the darkened pair is examined.
  ASSERT_EQ(conv_.AdjustTables(&tables_, adjust_, band_.band(), 8, 5, false), 1);
  EXPECT_EQ(conv_.LastAdjustIndex(), 120);  // (40 x 2 + 200 x 2) / 4 over rows 1 and 2
  // Factor 1.0 at index 120 gives 1000 + trunc(1000.5) = 2000, the value entry 0 already had.
  EXPECT_EQ(tables_.gammaTable[0][0], before.gammaTable[0][0]);
  ASSERT_EQ(conv_.AdjustTables(&tables_, adjust_, band_.band(), 8, 5, true), 1);
  EXPECT_EQ(conv_.LastAdjustIndex(), 40);
}

TEST_F(GammaAdjustTest, NothingToDoOrRefusedLeavesTheTables) {
  const WMAMGammaParams before = tables_;
  Darken(2, 3);
  WMAMAdjustParams a = adjust_;
  a.rowsPerGroup = 0;
  EXPECT_EQ(conv_.AdjustTables(&tables_, a, band_.band(), 8, 5, true), 1);
  a = adjust_;
  a.endColumn = 0;
  EXPECT_EQ(conv_.AdjustTables(&tables_, a, band_.band(), 8, 5, true), 1);

  struct {
    const char* name;
    int start, end, width;
    QXRect bounds;
  } refused[] = {
      {"negative start", -1, 2, 8, {0, 0, 8, 5}}, {"end beyond width", 1, 8, 8, {0, 0, 8, 5}},
      {"band not at 0", 1, 2, 8, {1, 0, 9, 5}},   {"width differs", 1, 2, 7, {0, 0, 8, 5}},
      {"height differs", 1, 2, 8, {0, 0, 8, 4}},
  };
  for (const auto& r : refused) {
    a = adjust_;
    a.startColumn = r.start;
    a.endColumn = r.end;
    QXDBandImageParams band = *band_.band();
    band.bounds = r.bounds;
    EXPECT_EQ(conv_.AdjustTables(&tables_, a, &band, r.width, 5, true), 0) << r.name;
  }
  QXDBandImageParams shortStride = *band_.band();
  shortStride.rowBytes = -20;
  // -20 bytes is shorter than 8 pixels of 3 bytes each.
  EXPECT_EQ(conv_.AdjustTables(&tables_, adjust_, &shortStride, 8, 5, true), 0);
  EXPECT_EQ(std::memcmp(&before, &tables_, sizeof(before)), 0);
}

}  // namespace
}  // namespace qx
