#include "imaging/apt_m.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "imaging/filter_test_band.h"
#include "imaging/scoped_thread_limit.h"

namespace qx {
namespace {

using testing::Band24;

// The filter as a plain per-sample loop: every neighbour read at clamped image coordinates (rows and
// columns beyond the band repeat its edge), the curve evaluated from the entry for every sample.
int ReferenceCurve(const AptMEntry& e, const AptMParams& p, int i) {
  const int h = i - 128;
  double v = 0;
  if (p.rampFlag != 0) {
    const int gain = h < 0 ? e.gainLow : e.gainHigh;
    const bool inside = h < 0 ? h >= -e.thresholdLow : h <= e.thresholdHigh;
    v = inside ? std::lround(gain * h / 10.0) : 0;
  } else {
    if (h < -e.thresholdLow) v = e.gainLow * (h + e.thresholdLow);
    if (h >= e.thresholdHigh) v = e.gainHigh * (h - e.thresholdHigh);
    if (p.tenthsFlag != 0) v = std::lround(v / 10.0);
  }
  return static_cast<int>(std::min(127.0, std::max(-128.0, v)));
}

std::vector<uint8_t> ReferenceAptM(const Band24& band, const AptMParams& p) {
  const int w = band.width(), hgt = band.height();
  std::vector<uint8_t> out;
  for (int y = 0; y < hgt; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int ch = 0; ch < 3; ++ch) {
        const int c = band.at(x, y, ch);
        int sum = 0;
        for (const AptMEntry& e : p.entries) {
          const int ny = std::clamp(y + e.dy, 0, hgt - 1);
          const int nx = std::clamp(x + e.dx, 0, w - 1);
          const int half = (c - band.at(nx, ny, ch)) / 2;
          sum += ReferenceCurve(e, p, 128 + half);
        }
        out.push_back(static_cast<uint8_t>(std::clamp(c + ((2 * sum + 4) >> 3), 0, 255)));
      }
    }
  }
  return out;
}

AptMParams RandomParams(std::mt19937& rng, int mode) {
  std::uniform_int_distribution<int> gain(-40, 40), threshold(0, 20), dx(-9, 9), dy(-4, 4);
  AptMParams p{};
  for (AptMEntry& e : p.entries) {
    e = {static_cast<int16_t>(dx(rng)),   static_cast<int16_t>(dy(rng)),       static_cast<int16_t>(gain(rng)),
         static_cast<int16_t>(threshold(rng)), static_cast<int16_t>(gain(rng)), static_cast<int16_t>(threshold(rng))};
  }
  p.rampFlag = mode == 2;
  p.tenthsFlag = mode >= 1;  // the ramp wins over the tenths
  return p;
}

struct BandShape {
  int width, height;
  bool topDown;
  int pad;
};

// The fast kernel, on one thread and on several, against the plain loop, with the padding of every row
// left as it was.
TEST(AptMKernel, MatchesPlainFormBitForBit) {
  const BandShape shapes[] = {{1, 4, true, 0},   {2, 5, false, 3},   {7, 9, true, 1},
                              {16, 4, false, 0}, {40, 23, true, 2},  {333, 211, false, 5}};
  std::mt19937 rng(1234);
  for (int limit : {1, 6}) {
    testing::ScopedThreadLimit threads(limit);
    for (const BandShape& s : shapes) {
      for (int mode = 0; mode < 3; ++mode) {
        Band24 band(s.width, s.height, s.topDown, s.pad);
        band.FillRandom(rng, 255);
        const AptMParams p = RandomParams(rng, mode);
        Band24 expected(band);
        const std::vector<uint8_t> reference = ReferenceAptM(band, p);
        for (int y = 0, i = 0; y < s.height; ++y)
          for (int x = 0; x < s.width; ++x)
            for (int ch = 0; ch < 3; ++ch) expected.at(x, y, ch) = reference[i++];

        CAptM aptm;
        ASSERT_EQ(aptm.DoAptMwithParams(band.band(), &p, 0), 1);
        EXPECT_EQ(band.Block(), expected.Block())
            << s.width << "x" << s.height << " mode " << mode << " threads " << limit;
      }
    }
  }
}

TEST(AptMKernel, PresetsMatchPlainFormAndBufferMatchesInPlace) {
  std::mt19937 rng(99);
  testing::ScopedThreadLimit threads(4);
  struct Case {
    int series, level, orientation;
    bool ramp;
  } cases[] = {{3, 5, 0, false}, {4, 7, 3, false}, {5, 19, 0, false}, {7, 25, 0, false},
               {7, 3, 0, true},  {8, 12, 1, false}, {9, 17, 0, false}, {9, 5, 0, true}};
  for (const Case& c : cases) {
    Band24 band(260, 150, c.series % 2 == 0, 1);
    band.FillRandom(rng, 255);
    const Band24 original(band);
    Band24 buffer(band);
    buffer.Fill(0);

    CAptM toBuffer;
    toBuffer.SetRampFlag(c.ramp);
    ASSERT_EQ(toBuffer.DoAptMToBuffer(band.band(), buffer.block(), c.level, c.orientation, c.series), 1);
    EXPECT_EQ(band.Block(), original.Block()) << "the source of a buffer run stays as it was";
    EXPECT_EQ(buffer.Image(), ReferenceAptM(original, toBuffer.GetParams())) << "series " << c.series;

    CAptM inPlace;
    inPlace.SetRampFlag(c.ramp);
    ASSERT_EQ(inPlace.DoAptM(band.band(), c.level, c.orientation, c.series), 1);
    EXPECT_EQ(band.Image(), buffer.Image());
  }
}

// A single bright pixel (160) on a field of 60, default preset level 0 (threshold 3, up gain 2, all
// others 1): every difference is 100, halved 50, so each curve gives gain x 47.
TEST(AptM, BrightPixelIsSharpenedByHand) {
  Band24 band(7, 7, false);
  band.Fill(60);
  for (int ch = 0; ch < 3; ++ch) band.at(3, 3, ch) = 160;
  CAptM aptm;
  ASSERT_EQ(aptm.DoAptM(band.band(), 0, 0, 3), 1);
  struct Expect {
    int x, y, value;
  } expect[] = {
      {3, 3, 160 + ((2 * 47 * 9 + 4) >> 3)},  // 266, clamped
      {3, 4, 60 + ((2 * -94 + 4) >> 3)},      // below: its up neighbour is bright, gain 2
      {2, 3, 60 + ((2 * -47 + 4) >> 3)},      // left: its right neighbour, gain 1
      {3, 2, 60 + ((2 * -47 + 4) >> 3)},      // above: its down neighbour
      {2, 2, 60 + ((2 * -47 + 4) >> 3)},      // up-left: its down-right neighbour
      {0, 0, 60},                             // out of reach
      {3, 5, 60},
  };
  for (const Expect& e : expect) {
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(band.at(e.x, e.y, ch), std::min(e.value, 255)) << e.x << "," << e.y;
    }
  }
  EXPECT_EQ(band.at(3, 4, 0), 37);
  EXPECT_EQ(band.at(2, 3, 0), 48);
}

AptMParams OnlyUp(int16_t gain, int16_t threshold, int32_t ramp, int32_t tenths) {
  AptMParams p{};
  SetAptMDirections(&p, kAptMDistance1);
  p.entries[1].gainLow = p.entries[1].gainHigh = gain;
  p.entries[1].thresholdLow = p.entries[1].thresholdHigh = threshold;
  p.rampFlag = ramp;
  p.tenthsFlag = tenths;
  return p;
}

// One column, the row above holding the neighbour: the result of the centre row says what the curve
// gave for the halved difference.
int FilterCentreUnderNeighbour(const AptMParams& p, uint8_t centre, uint8_t above) {
  Band24 band(1, 4, true);
  band.Fill(centre);
  for (int ch = 0; ch < 3; ++ch) band.at(0, 0, ch) = above;
  CAptM aptm;
  EXPECT_EQ(aptm.DoAptMwithParams(band.band(), &p, 0), 1);
  return band.at(0, 1, 0);
}

TEST(AptM, CurveModes) {
  // Tenths round the unclamped product: gain 90, threshold 2, halved difference 100: 8820 / 10 = 882,
  // then the curve's limit 127: 200 + 32.
  EXPECT_EQ(FilterCentreUnderNeighbour(OnlyUp(90, 2, 0, 1), 200, 0), 232);
  // Gain 15 in tenths at halved difference 1: 1.5 rounds away from zero to 2: (4 + 4) >> 3 = 1.
  EXPECT_EQ(FilterCentreUnderNeighbour(OnlyUp(15, 0, 0, 1), 102, 100), 103);
  // The same in plain mode: 15, (30 + 4) >> 3 = 4.
  EXPECT_EQ(FilterCentreUnderNeighbour(OnlyUp(15, 0, 0, 0), 102, 100), 106);
  // The ramp with a negative gain smooths differences inside the band and leaves edges alone:
  // halved difference -5 within threshold 10: -10 x -5 / 10 = 5, (10 + 4) >> 3 = 1.
  EXPECT_EQ(FilterCentreUnderNeighbour(OnlyUp(-10, 10, 1, 1), 100, 110), 101);
  EXPECT_EQ(FilterCentreUnderNeighbour(OnlyUp(-10, 10, 1, 1), 100, 140), 100);
  // Inside the dead zone of a plain curve nothing happens.
  EXPECT_EQ(FilterCentreUnderNeighbour(OnlyUp(30, 3, 0, 0), 100, 106), 100);
}

TEST(AptM, FlatFieldIsUnchangedByEveryPreset) {
  struct Range {
    int series, first, last;
    bool ramp;
  } ranges[] = {{2, -2, 12, false}, {4, 0, 9, false},  {5, 0, 19, false}, {7, 0, 29, false},
                {7, 0, 5, true},    {8, 0, 19, false}, {9, 0, 23, false}, {9, 0, 5, true}};
  for (const Range& r : ranges) {
    for (int level = r.first; level <= r.last; ++level) {
      Band24 band(9, 6, true);
      band.Fill(77);
      CAptM aptm;
      aptm.SetRampFlag(r.ramp);
      ASSERT_EQ(aptm.DoAptM(band.band(), level, 1, r.series), 1) << r.series << "/" << level;
      const std::vector<uint8_t> flat(9 * 6 * 3, 77);
      EXPECT_EQ(band.Image(), flat) << r.series << "/" << level;
    }
  }
}

TEST(AptM, LevelsWithoutPresetAreRefused) {
  struct Case {
    int series, level;
    bool ramp;
  } cases[] = {{4, 10, false}, {4, -1, false}, {5, 20, false}, {6, -1, false}, {7, 30, false},
               {7, 6, true},   {8, 20, false}, {8, -11, false}, {9, 24, false}, {9, 6, true}};
  for (const Case& c : cases) {
    Band24 band(8, 8, false);
    std::mt19937 rng(c.level + 100);
    band.FillRandom(rng, 255);
    const Band24 original(band);
    Band24 buffer(band);
    CAptM aptm;
    aptm.SetRampFlag(c.ramp);
    EXPECT_EQ(aptm.DoAptM(band.band(), c.level, 0, c.series), 0) << c.series << "/" << c.level;
    EXPECT_EQ(aptm.DoAptMToBuffer(band.band(), buffer.block(), c.level, 0, c.series), 0);
    EXPECT_EQ(band.Block(), original.Block());
    EXPECT_EQ(buffer.Block(), original.Block());
  }
}

TEST(AptM, PresetChoiceBySeries) {
  Band24 band(5, 5, true);
  band.Fill(10);
  {
    // Series 8 level 3: row 13 of the series 7/8 table (threshold 3, diagonal 2, up 14, sides 2,
    // lower 1), turned half a turn by orientation 1.
    CAptM aptm;
    ASSERT_EQ(aptm.DoAptM(band.band(), 3, 1, 8), 1);
    const AptMParams& p = aptm.GetParams();
    const int16_t gains[8] = {2, 14, 2, 2, 2, 1, 1, 1};
    const int16_t turned[8][2] = {{1, 1}, {0, 1}, {-1, 1}, {1, 0}, {-1, 0}, {1, -1}, {0, -1}, {-1, -1}};
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(p.entries[k].gainLow, gains[k]) << k;
      EXPECT_EQ(p.entries[k].gainHigh, gains[k]) << k;
      EXPECT_EQ(p.entries[k].thresholdLow, 3);
      EXPECT_EQ(p.entries[k].dx, turned[k][0]) << k;
      EXPECT_EQ(p.entries[k].dy, turned[k][1]) << k;
    }
  }
  {
    // Series 3 level 12: the level-0 row of the default preset with the distance-2 directions.
    CAptM aptm;
    ASSERT_EQ(aptm.DoAptM(band.band(), 12, 0, 3), 1);
    const AptMParams& p = aptm.GetParams();
    const int16_t gains[8] = {1, 2, 1, 1, 1, 1, 1, 1};
    const int16_t dy[8] = {-2, -2, -2, 0, 0, 2, 2, 2};
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(p.entries[k].gainLow, gains[k]) << k;
      EXPECT_EQ(p.entries[k].dy, dy[k]) << k;
      EXPECT_EQ(p.entries[k].thresholdHigh, 3);
    }
  }
  {
    // Series 7 from level 20: the mixed pattern; series 9: gains from the level's thirds, threshold 0.
    CAptM mixed;
    ASSERT_EQ(mixed.DoAptM(band.band(), 21, 0, 7), 1);
    EXPECT_EQ(mixed.GetParams().entries[1].dy, -2);
    EXPECT_EQ(mixed.GetParams().entries[6].dy, 1);
    CAptM nine;
    ASSERT_EQ(nine.DoAptM(band.band(), 7, 0, 9), 1);
    EXPECT_EQ(nine.GetParams().entries[0].gainLow, 1 + 8 / 3);
    EXPECT_EQ(nine.GetParams().entries[3].gainLow, 9 / 3);
    EXPECT_EQ(nine.GetParams().entries[7].gainHigh, 7 / 3);
    EXPECT_EQ(nine.GetParams().entries[7].thresholdLow, 0);
    CAptM alt;
    alt.SetRampFlag(1);
    ASSERT_EQ(alt.DoAptM(band.band(), 5, 0, 9), 1);
    EXPECT_EQ(alt.GetParams().entries[4].gainHigh, -10);
    EXPECT_EQ(alt.GetParams().entries[4].thresholdLow, 75);
    CAptM alt7;
    alt7.SetRampFlag(1);
    ASSERT_EQ(alt7.DoAptM(band.band(), 3, 0, 7), 1);
    EXPECT_EQ(alt7.GetParams().entries[2].gainLow, -10);
    EXPECT_EQ(alt7.GetParams().entries[2].thresholdHigh, 15);
  }
}

TEST(AptM, AdjustPresetTurnsAndSwaps) {
  struct Case {
    int orientation;
    int16_t dx, dy;
  } cases[] = {{0, 2, -1}, {1, -2, 1}, {2, -1, -2}, {3, 1, 2}, {7, 2, -1}};
  for (const Case& c : cases) {
    AptMParams p{};
    p.entries[0] = {2, -1, 5, 6, 7, 8};
    Band24 band(4, 4, true);
    CAptM aptm;
    ASSERT_EQ(aptm.DoAptMwithParams(band.band(), &p, 0), 1);
    aptm.AdjustPreset(0, c.orientation);
    EXPECT_EQ(aptm.GetParams().entries[0].dx, c.dx) << c.orientation;
    EXPECT_EQ(aptm.GetParams().entries[0].dy, c.dy) << c.orientation;
    EXPECT_EQ(aptm.GetParams().entries[0].gainLow, 5);
    aptm.AdjustPreset(1, 0);
    const AptMEntry& e = aptm.GetParams().entries[0];
    EXPECT_EQ(e.gainLow, 7);
    EXPECT_EQ(e.thresholdLow, 8);
    EXPECT_EQ(e.gainHigh, 5);
    EXPECT_EQ(e.thresholdHigh, 6);
  }
}

TEST(AptM, DegenerateAndMissingBands) {
  std::mt19937 rng(5);
  // Three rows: left alone in place, copied into a buffer.
  Band24 short3(6, 3, false, 2);
  short3.FillRandom(rng, 255);
  const Band24 original(short3);
  CAptM aptm;
  EXPECT_EQ(aptm.DoAptM(short3.band(), 9, 0, 3), 1);
  EXPECT_EQ(short3.Block(), original.Block());
  Band24 buffer(short3);
  buffer.Fill(0);
  EXPECT_EQ(aptm.DoAptMToBuffer(short3.band(), buffer.block(), 9, 0, 3), 1);
  EXPECT_EQ(buffer.Image(), original.Image());

  // No width, a zero stride: nothing to do.
  Band24 band(6, 6, true);
  band.FillRandom(rng, 255);
  const Band24 before(band);
  QXDBandImageParams noWidth = *band.band();
  noWidth.bounds.right = noWidth.bounds.left;
  EXPECT_EQ(aptm.DoAptM(&noWidth, 9, 0, 3), 1);
  QXDBandImageParams noStride = *band.band();
  noStride.rowBytes = 0;
  EXPECT_EQ(aptm.DoAptM(&noStride, 9, 0, 3), 1);
  EXPECT_EQ(band.Block(), before.Block());

  // Missing records, pixels or blocks.
  AptMParams p{};
  EXPECT_EQ(aptm.DoAptM(nullptr, 0, 0, 3), 0);
  EXPECT_EQ(aptm.DoAptMToBuffer(band.band(), nullptr, 0, 0, 3), 0);
  EXPECT_EQ(aptm.DoAptMToBuffer(nullptr, buffer.block(), 0, 0, 3), 0);
  EXPECT_EQ(aptm.DoAptMwithParams(band.band(), nullptr, 0), 0);
  QXDBandImageParams noPixels = *band.band();
  noPixels.baseAddr = nullptr;
  EXPECT_EQ(aptm.DoAptMwithParams(&noPixels, &p, 0), 0);
  EXPECT_EQ(aptm.DoAptM(&noPixels, 0, 0, 3), 0);
  // A stride shorter than a row of pixels would read past the block.
  QXDBandImageParams narrowStride = *band.band();
  narrowStride.rowBytes = -5;
  EXPECT_EQ(aptm.DoAptM(&narrowStride, 0, 0, 3), 0);
  EXPECT_EQ(band.Block(), before.Block());
}

}  // namespace
}  // namespace qx
