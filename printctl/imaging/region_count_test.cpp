/*
 * Checks the bright-sample count on a small band of zeros, and the reverse/skip judgement built on
 * it. RegionCountTest paints chosen samples into a 10 × 8 band. JudgeRegionTest gives all four
 * region sets the same bounds and thresholds, so each painted layout yields one answer for both
 * types and both size kinds. JudgeRegion returns 0 when the band qualifies and 1 when it does not.
 * Refused input returns 0 and writes no statistics line.
 */
#include "imaging/region_count.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "imaging/image_effect23.h"
#include "imaging/image_effect23_test_support.h"

namespace qx {
namespace {

using testing::EffectBand16;

// A 10 x 8 band of zeros with bright samples placed by the test; rows counted from the top.
class RegionCountTest : public ::testing::Test {
 protected:
  // Fill(0) starts every sample at zero, so only painted samples reach a level above 0.
  RegionCountTest() : band_(10, 8, -1) { band_.Fill(0); }

  // Sets samples of channel c in the columns x0..x1-1 and rows y0..y1-1 to `level`.
  void Paint(int x0, int y0, int x1, int y1, int c, uint16_t level) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) band_.Set(x, y, c, level);
    }
  }

  EffectBand16 band_;
};

TEST_F(RegionCountTest, CountsSamplesAtOrAboveTheLevelInsideTheClippedRectangle) {
  // Every channel-0 sample is 100, so at level 100 all 80 count and at level 101 none do.
  Paint(0, 0, 10, 8, 0, 100);
  Paint(2, 1, 5, 3, 1, 500);  // 6 samples of channel 1
  // One channel-2 sample of 499 sits in the bottom-right corner. It counts at levels up to 499 and
  // not at 500.
  band_.Set(9, 7, 2, 499);
  struct Case {
    QXRect rect;
    int level;
    long counts[3];
  };
  // At level 1, columns 3..4 of row 2 catch two of the painted channel-1 block (columns 2..4, rows
  // 1..2) and two channel-0 samples of 100. At level 0 every sample counts, so the all-zero
  // results show that those rectangles hold no samples.
  const Case cases[] = {
      {{0, 0, 10, 8}, 100, {80, 6, 1}},
      {{0, 0, 10, 8}, 101, {0, 6, 1}},
      {{0, 0, 10, 8}, 500, {0, 6, 0}},
      {{-5, -5, 50, 50}, 499, {0, 6, 1}},  // clipped to the band
      {{3, 2, 5, 3}, 1, {2, 2, 0}},         // columns 3..4, row 2
      {{5, 0, 5, 8}, 0, {0, 0, 0}},         // no columns
      {{0, 6, 10, 2}, 0, {0, 0, 0}},        // rows reversed: none
  };
  for (const Case& c : cases) {
    // The counts start at -1, so an entry the call leaves untouched cannot pass as zero.
    long counts[3] = {-1, -1, -1};
    EXPECT_EQ(CountPixelsAtOrAbove(&band_.band, 1, c.rect, c.level, counts), 1);
    EXPECT_EQ(std::vector<long>(counts, counts + 3), std::vector<long>(c.counts, c.counts + 3))
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom << " @" << c.level;
  }
}

// Only the top row holds 9 in channel 0. With topDown 1, row 0 finds it. With topDown 0, row 0 is
// the bottom row of zeros, and row 7 reaches the painted row.
TEST_F(RegionCountTest, RowsCountFromTheBottomWithoutTheTopDownFlag) {
  Paint(0, 0, 10, 1, 0, 9);  // the top row
  long counts[3];
  CountPixelsAtOrAbove(&band_.band, 1, QXRect{0, 0, 10, 1}, 9, counts);
  EXPECT_EQ(counts[0], 10);
  CountPixelsAtOrAbove(&band_.band, 0, QXRect{0, 0, 10, 1}, 9, counts);
  EXPECT_EQ(counts[0], 0);
  CountPixelsAtOrAbove(&band_.band, 0, QXRect{0, 7, 10, 8}, 9, counts);
  EXPECT_EQ(counts[0], 10);
}

// Ten pixels of three 16-bit samples need 60 bytes per row, so a stride of -59 is too short. The
// counts must be zeroed on refusal, not left at 5.
TEST_F(RegionCountTest, RefusesBandsItCannotWalk) {
  long counts[3] = {5, 5, 5};
  const QXDBandImageParams shortStride{band_.pixels.data(), -59, {0, 0, 10, 8}};
  EXPECT_EQ(CountPixelsAtOrAbove(&shortStride, 1, QXRect{0, 0, 10, 8}, 0, counts), 0);
  EXPECT_EQ(counts[0] + counts[1] + counts[2], 0);
  // The first refusal has already zeroed the counts, so this call checks only the return value.
  EXPECT_EQ(CountPixelsAtOrAbove(nullptr, 1, QXRect{0, 0, 10, 8}, 0, counts), 0);
}

// Region set for type t, size kind k at 19 x (2(t - 1) + (k - 1)): x1 = 3, x2 = 7, y = 4 on the 10 x 8
// band: region 1 columns 0..2, region 2 columns 7..9, region 3 columns 3..6 rows 4..7, region 4 columns
// 3..6 rows 0..3.
struct RegionCase {
  const char* name;
  int region;    // 1..4: where 5 bright samples of channel 1 go; 0: none
  int support;   // 1..4: a second region with 2 bright samples; 0: none
  // Whether JudgeRegion must return 0 for both types and both size kinds.
  bool qualifies;
};

class JudgeRegionTest : public RegionCountTest {
 protected:
  // 19 is the size of one region set. Every set gets column bounds 3 and 7 and row bound 4. Each
  // region gets level 1000, count 5, alone 8 and support 2.
  JudgeRegionTest() : params_(testing::NeutralEffectParams()) {
    for (int set = 0; set < 4; ++set) {
      int32_t* n = params_->N + 19 * set;
      n[0] = 3;
      n[1] = 7;
      n[2] = 4;
      for (int r = 0; r < 4; ++r) {
        n[3 + 4 * r] = 1000;  // level
        n[4 + 4 * r] = 5;     // count
        n[5 + 4 * r] = 8;     // alone
        n[6 + 4 * r] = 2;     // support
      }
    }
  }

  // Writes channel-1 samples of 1000 in row-major order from the region's top-left corner,
  // wrapping at its width. For example, region 3 (width 4) with 5 samples fills columns 3..6 of
  // row 4 and column 3 of row 5. Entry 0 of kCorners is never used, because region 0 means nothing
  // is painted.
  void PaintRegion(int region, int samples) {
    static constexpr QXRect kCorners[5] = {{}, {0, 0, 3, 8}, {7, 0, 10, 8}, {3, 4, 7, 8}, {3, 0, 7, 4}};
    const QXRect& r = kCorners[region];
    for (int i = 0; i < samples; ++i) band_.Set(r.left + i % (r.right - r.left), r.top + i / (r.right - r.left), 1, 1000);
  }

  std::unique_ptr<EffectParams> params_;
};

class JudgeRegionCaseTest : public JudgeRegionTest, public ::testing::WithParamInterface<RegionCase> {};

// Five samples reach the count of 5 but not the alone count of 8. So a region qualifies only when
// a second region holds the 2 support samples.
TEST_P(JudgeRegionCaseTest, QualifiesByCountAndSupport) {
  const RegionCase& c = GetParam();
  if (c.region > 0) PaintRegion(c.region, 5);
  if (c.support > 0) PaintRegion(c.support, 2);
  CImageEffect23 effect;
  for (int type : {1, 2}) {
    for (int sizeKind : {1, 2}) {
      EXPECT_EQ(effect.JudgeRegion(&band_.band, params_.get(), type, sizeKind, 1), c.qualifies ? 0 : 1)
          << type << "/" << sizeKind;
    }
  }
}

// As listed, regions 1 and 2 never support each other. Every other listed pair with a support
// region qualifies. No region qualifies with 5 samples alone.
INSTANTIATE_TEST_SUITE_P(
    Regions, JudgeRegionCaseTest,
    ::testing::Values(RegionCase{"nothing bright", 0, 0, false},
                      RegionCase{"region 1 without support", 1, 0, false},
                      RegionCase{"region 1 with region 3", 1, 3, true},
                      RegionCase{"region 1 with region 4", 1, 4, true},
                      RegionCase{"region 1 with region 2 (no support for the sides)", 1, 2, false},
                      RegionCase{"region 2 with region 1 (no support for the sides)", 2, 1, false},
                      RegionCase{"region 2 with region 3", 2, 3, true},
                      RegionCase{"region 3 with region 1", 3, 1, true},
                      RegionCase{"region 3 with region 2", 3, 2, true},
                      RegionCase{"region 3 with region 4", 3, 4, true},
                      RegionCase{"region 4 with region 1", 4, 1, true},
                      RegionCase{"region 4 with region 3", 4, 3, true},
                      RegionCase{"region 4 alone", 4, 0, false},
                      RegionCase{"support only", 0, 3, false}),
    [](const ::testing::TestParamInfo<RegionCase>& info) {
      // Test names allow only letters and digits besides '_', so every other character of a case
      // name becomes '_'.
      std::string name;
      for (const char* ch = info.param.name; *ch != '\0'; ++ch) name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
      return name;
    });

// Eight samples in region 2 reach its alone count of 8 with nothing else lit. Raising set 0's
// alone count to 9 stops type 1 with size kind 1 qualifying. Set 1 (type 1, size kind 2) keeps 8
// and still qualifies.
TEST_F(JudgeRegionTest, ARegionAtItsAloneCountQualifiesWithoutSupport) {
  PaintRegion(2, 8);
  CImageEffect23 effect;
  EXPECT_EQ(effect.JudgeRegion(&band_.band, params_.get(), 1, 1, 1), 0);
  params_->N[5 + 4 * 1] = 9;  // alone count of region 2 in set 0
  EXPECT_EQ(effect.JudgeRegion(&band_.band, params_.get(), 1, 1, 1), 1);
  EXPECT_EQ(effect.JudgeRegion(&band_.band, params_.get(), 1, 2, 1), 0);  // set 1 still qualifies
}

// Type 2 with size kind 1 qualifies through the 8 channel-0 samples of region 2 alone. After set
// 0's region-2 level becomes 1001, those samples drop out for type 1 with size kind 1. Channel 1
// then has only 2 samples in region 1 and 4 in region 3, both below the count of 5, so the result
// is 1. Each line lists the four regions in order.
TEST_F(JudgeRegionTest, WritesThreeStatisticsLinesPerJudgement) {
  PaintRegion(1, 2);
  PaintRegion(3, 4);
  Paint(9, 0, 10, 8, 0, 1000);  // 8 samples of channel 0 in region 2
  Paint(0, 0, 1, 1, 2, 60000);  // 1 sample of channel 2 in region 1
  std::string text;
  CImageEffect23 effect;
  const auto sink = [&](const char* line) { text += line; };
  EXPECT_EQ(effect.JudgeRegion(&band_.band, params_.get(), 2, 1, 1, sink), 0);  // channel 0, region 2 alone
  EXPECT_EQ(text, "Y s=0,8,0,0\nM s=2,0,4,0\nC s=1,0,0,0\n");
  text.clear();
  params_->N[3 + 4 * 1] = 1001;  // level of region 2 in set 0
  EXPECT_EQ(effect.JudgeRegion(&band_.band, params_.get(), 1, 1, 1, sink), 1);
  EXPECT_EQ(text, "Y r=0,0,0,0\nM r=2,0,4,0\nC r=1,0,0,0\n");
}

// Types or size kinds outside 1..2, and a null band, return 0 without writing any statistics line.
// This holds even though region 1 holds 8 bright samples.
TEST_F(JudgeRegionTest, InvalidTypesOrSizeKindsAreNotCounted) {
  PaintRegion(1, 8);
  int calls = 0;
  const auto sink = [&](const char*) { ++calls; };
  CImageEffect23 effect;
  for (const auto& [type, sizeKind] : std::vector<std::pair<int, int>>{{3, 1}, {0, 1}, {1, 0}, {2, 3}}) {
    EXPECT_EQ(effect.JudgeRegion(&band_.band, params_.get(), type, sizeKind, 1, sink), 0);
  }
  EXPECT_EQ(effect.JudgeRegion(nullptr, params_.get(), 1, 1, 1, sink), 0);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qx
