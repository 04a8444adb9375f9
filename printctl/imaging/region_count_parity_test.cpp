// The one-pass, vectorised and parallel count against its plain form, on random bands.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "imaging/image_effect23.h"
#include "imaging/image_effect23_test_support.h"
#include "imaging/region_count.h"
#include "imaging/region_count_reference.h"
#include "imaging/scoped_thread_limit.h"

namespace qx {
namespace {

using testing::EffectBand16;

// Levels at and around the ends of the sample range and inside the few values the samples take, so
// that samples equal to the level are common.
int ParityLevel(std::mt19937& rng) {
  // Levels of -7 or 0 count every 16-bit sample, and 65536 or 100000 count none. One pick in three
  // takes an edge level; the rest fall in 0..63, the range ParityFill mostly writes.
  static constexpr int kEdges[] = {-7, 0, 1, 65534, 65535, 65536, 100000};
  return rng() % 3 == 0 ? kEdges[rng() % 7] : static_cast<int>(rng() % 64);
}

// Samples of a few small values and the largest ones.
void ParityFill(EffectBand16& band, std::mt19937& rng) {
  // One sample in four takes an edge value and the rest are 0..63, so levels from ParityLevel
  // often equal a sample and test the >= boundary.
  static constexpr uint16_t kEdges[] = {0, 1, 65534, 65535};
  for (int y = 0; y < band.band.bounds.bottom; ++y) {
    for (int x = 0; x < band.band.bounds.right; ++x) {
      for (int c = 0; c < 3; ++c) {
        band.Set(x, y, c, rng() % 4 == 0 ? kEdges[rng() % 4] : static_cast<uint16_t>(rng() % 64));
      }
    }
  }
}

// A rectangle reaching up to 10 pixels beyond the band on each side, sometimes reversed.
QXRect ParityRect(std::mt19937& rng, int w, int h) {
  // Each coordinate is one of size + 21 values shifted down by 10. Width 15, for example, gives
  // -10..25. Left and right are drawn apart, so right can fall below left and the count must treat
  // that rectangle as empty.
  auto coordinate = [&](int size) { return static_cast<int32_t>(rng() % static_cast<unsigned>(size + 21)) - 10; };
  return QXRect{coordinate(w), coordinate(h), coordinate(w), coordinate(h)};
}

// name labels failures; the other four fields go straight to the EffectBand16 constructor.
struct ParityBand {
  const char* name;
  int width, height, sign, padBytes;
};

// The widths cover one pixel, fewer than 16 pixels, and 61 = 3 × 16 + 13, which leaves a tail
// after whole blocks.
constexpr ParityBand kParityBands[] = {
    {"one pixel", 1, 1, 1, 0},     {"narrower than a block", 15, 9, -1, 0}, {"blocks and a tail", 61, 40, 1, 0},
    {"odd stride", 37, 23, -1, 1}, {"bottom-up padded", 100, 70, 1, 4},
};

// Each shape is filled once. Under thread limits 1, 3 and 0 and both row orders, eight fresh
// random queries go through one CountRegions call. Each query's three counts must equal the
// reference count of that query alone.
TEST(RegionCountParityTest, EveryQueryCountsAsThePlainFormOnRandomBands) {
  std::mt19937 rng(24);
  for (const ParityBand& b : kParityBands) {
    EffectBand16 band(b.width, b.height, b.sign, b.padBytes);
    ParityFill(band, rng);
    for (int limit : {1, 3, 0}) {
      // The previous limit comes back when this iteration ends, so the limit covers only the
      // counts inside it.
      qx::testing::ScopedThreadLimit threads(limit);
      for (int topDown : {0, 1}) {
        RegionQuery queries[8];
        for (RegionQuery& q : queries) q = RegionQuery{ParityRect(rng, b.width, b.height), ParityLevel(rng)};
        long counts[8][3];
        // counts holds one row of three per query, in query order.
        ASSERT_EQ(CountRegions(&band.band, topDown, queries, 8, counts), 1);
        for (int q = 0; q < 8; ++q) {
          long expected[3];
          qx::testing::ReferenceCountPixelsAtOrAbove(&band.band, topDown, queries[q].rect, queries[q].level, expected);
          EXPECT_EQ(std::vector<long>(counts[q], counts[q] + 3), std::vector<long>(expected, expected + 3))
              << b.name << " limit " << limit << " topDown " << topDown << " query " << q << " level "
              << queries[q].level;
        }
      }
    }
  }
}

// kWidth is 1048600. Query 0 counts both rows at level 65535, giving 2097200 per channel and one
// fewer in channel 2 because of the single zero. Query 1 counts row 1 from column 3 at level 1,
// giving kWidth - 3, and channel 2 again one fewer. Both totals are far beyond what a 16-bit lane
// holds.
TEST(RegionCountParityTest, ARowLongerThanALaneCanCountStaysExact) {
  // 65535 blocks of 16 pixels and more fill a lane's 16-bit count.
  constexpr int kWidth = 16 * 65535 + 40;
  EffectBand16 band(kWidth, 2, -1);
  band.Fill(65535);
  // The lone zero lies in the counted row and the last column, so a lost tail or mixed-up channels
  // would change channel 2 alone.
  band.Set(kWidth - 1, 1, 2, 0);
  long counts[2][3];
  const RegionQuery queries[2] = {{{0, 0, kWidth, 2}, 65535}, {{3, 1, kWidth, 2}, 1}};
  ASSERT_EQ(CountRegions(&band.band, 1, queries, 2, counts), 1);
  EXPECT_EQ(std::vector<long>(counts[0], counts[0] + 3),
            (std::vector<long>{2L * kWidth, 2L * kWidth, 2L * kWidth - 1}));
  EXPECT_EQ(std::vector<long>(counts[1], counts[1] + 3), (std::vector<long>{kWidth - 3, kWidth - 3, kWidth - 4}));
}

// The statistics lines of a judgement as the plain count gives them.
std::string ParityStatistics(const QXDBandImageParams& band, const EffectParams& params, int type, int sizeKind,
                             int topDown) {
  // Sets lie kEffectRegionSetSize apart, in this order: type 1 size kind 1, type 1 size kind 2,
  // type 2 size kind 1, type 2 size kind 2. Entries 0 and 1 are column bounds, entry 2 is a row
  // bound, and region r's level is at 3 + 4r.
  const int32_t* set = params.N + kEffectRegionSetSize * (2 * (type - 1) + (sizeKind - 1));
  const int32_t w = band.bounds.right;
  const int32_t h = band.bounds.bottom;
  // Region 1 takes the columns left of set[0] and region 2 the columns from set[1] on. Region 3
  // takes the columns between them in rows set[2]..h-1, and region 4 the same columns in rows
  // 0..set[2]-1. Clipping is left to the count.
  const QXRect regions[4] = {
      {0, 0, set[0], h}, {set[1], 0, w, h}, {set[0], set[2], set[1], h}, {set[0], 0, set[1], set[2]}};
  long counts[4][3];
  for (int r = 0; r < 4; ++r) {
    qx::testing::ReferenceCountPixelsAtOrAbove(&band, topDown, regions[r], set[3 + 4 * r], counts[r]);
  }
  std::string text;
  for (int c = 0; c < 3; ++c) {
    // One line per channel, labelled Y, M, C in channel order, with r for type 1 and s for type 2.
    // For example: "M s=2,0,4,0".
    text += std::string(1, "YMC"[c]) + " " + (type == 1 ? "r" : "s") + "=" + std::to_string(counts[0][c]) + "," +
            std::to_string(counts[1][c]) + "," + std::to_string(counts[2][c]) + "," + std::to_string(counts[3][c]) +
            "\n";
  }
  return text;
}

TEST(RegionCountParityTest, BothJudgementsInOnePassMatchEachAloneAndThePlainCounts) {
  std::mt19937 rng(2730);
  EffectBand16 band(64, 48, -1);
  std::unique_ptr<EffectParams> params = testing::NeutralEffectParams();
  CImageEffect23 effect;
  for (int round = 0; round < 40; ++round) {
    ParityFill(band, rng);
    for (int set = 0; set < 4; ++set) {
      int32_t* n = params->N + kEffectRegionSetSize * set;
      // Bounds run below 0 and past the 64 × 48 band, and n[1] can fall below n[0]. Regions are
      // therefore often clipped or empty.
      n[0] = static_cast<int32_t>(rng() % 80) - 8;
      n[1] = static_cast<int32_t>(rng() % 80) - 8;
      n[2] = static_cast<int32_t>(rng() % 60) - 6;
      for (int r = 0; r < 4; ++r) {
        n[3 + 4 * r] = ParityLevel(rng);
        n[4 + 4 * r] = static_cast<int32_t>(rng() % 600);   // count
        n[5 + 4 * r] = static_cast<int32_t>(rng() % 1200);  // alone
        n[6 + 4 * r] = static_cast<int32_t>(rng() % 600);   // support
      }
    }
    qx::testing::ScopedThreadLimit threads(1 + round % 4);
    const int sizeKind = 1 + round % 2;
    const int topDown = (round / 2) % 2;
    std::string alone;
    const auto aloneSink = [&](const char* line) { alone += line; };
    // Both calls share one sink, so alone holds the reverse lines followed by the skip lines.
    const int reverse = effect.JudgeRegion(&band.band, params.get(), 1, sizeKind, topDown, aloneSink);
    const int skip = effect.JudgeRegion(&band.band, params.get(), 2, sizeKind, topDown, aloneSink);
    EXPECT_EQ(alone, ParityStatistics(band.band, *params, 1, sizeKind, topDown) +
                         ParityStatistics(band.band, *params, 2, sizeKind, topDown))
        << round;
    std::string together;
    int r = -1, s = -1;
    // One call judges both types. Its lines must come out in the same order and text as the two
    // separate calls, and its results must equal theirs.
    effect.JudgeRegions(&band.band, params.get(), sizeKind, topDown, &r, &s,
                        [&](const char* line) { together += line; });
    EXPECT_EQ(together, alone) << round;
    EXPECT_EQ(r, reverse) << round;
    EXPECT_EQ(s, skip) << round;
    int onlySkip = -1;
    // With a null reverse output and no sink, the skip result must still match.
    effect.JudgeRegions(&band.band, params.get(), sizeKind, topDown, nullptr, &onlySkip);
    EXPECT_EQ(onlySkip, skip) << round;
  }
}

// Each entry must leave both outputs at 0 and write no line: a stride of -59 is shorter than the
// 60 bytes a 10-pixel row needs, the band is null, or the size kind is 0 or 3.
TEST(RegionCountParityTest, JudgementsOfABandThatCannotBeWalkedAreNotCounted) {
  std::unique_ptr<EffectParams> params = testing::NeutralEffectParams();
  EffectBand16 band(10, 8, -1);
  const QXDBandImageParams shortStride{band.pixels.data(), -59, {0, 0, 10, 8}};
  CImageEffect23 effect;
  for (const auto& [b, sizeKind] : std::vector<std::pair<const QXDBandImageParams*, int>>{
           {&shortStride, 1}, {nullptr, 1}, {&band.band, 0}, {&band.band, 3}}) {
    // Both outputs start at -1, so one left unwritten would fail the check against 0.
    int r = -1, s = -1, lines = 0;
    effect.JudgeRegions(b, params.get(), sizeKind, 1, &r, &s, [&](const char*) { ++lines; });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(lines, 0);
  }
}

}  // namespace
}  // namespace qx
