#include "imaging/wmam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/filter_test_band.h"
#include "imaging/scoped_thread_limit.h"
#include "imaging/wmam_reference.h"
#include "imaging/wmam_utility.h"

namespace qx {
namespace {

using testing::Band16;
using testing::ReferenceWMam;

std::unique_ptr<WMamSection> RandomSection(std::mt19937& rng) {
  auto s = std::make_unique<WMamSection>();
  std::uniform_real_distribution<double> weight(0, 256), push(-96, 160), fold(0, 64);
  for (int i = 0; i < 256; ++i) {
    s->A[i] = weight(rng);
    s->C[i] = weight(rng);
    s->B[i] = push(rng);
    s->D[i] = push(rng);
    s->E[i] = fold(rng);
  }
  std::uniform_int_distribution<int> tap(0, 400);
  for (int t = 0; t < 5; ++t) {
    s->P[t] = tap(rng);
    s->Q[t] = tap(rng);
  }
  return s;
}

// Filters `band` and compares every sample with the plain pass, and every byte of padding with what it was.
void ExpectWMamMatchesPlainForm(Band16& band, const WMamSection& section, int order, const std::string& what) {
  const std::vector<uint16_t> expected = ReferenceWMam(section).Run(band, order == 1);
  Band16 reference(band);
  for (int y = 0, i = 0; y < band.height(); ++y)
    for (int x = 0; x < band.width(); ++x)
      for (int ch = 0; ch < 3; ++ch) reference.at(x, y, ch) = expected[i++];

  CWMam wmam;
  ASSERT_EQ(wmam.SetParams(section), 1);
  ASSERT_EQ(wmam.Process(band.band(), order), 1) << what;
  EXPECT_EQ(band.Image(), expected) << what << " order " << order;
  const std::vector<uint8_t>& after = band.Block();
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] != reference.Block()[i]) {
      ADD_FAILURE() << what << ": byte " << i << " outside the samples changed";
      break;
    }
  }
}

// The channel-parallel filter against the plain pass, on one thread and on three.
TEST(WMamKernel, MatchesPlainFormBitForBit) {
  struct Shape {
    int width, height;
    bool topDown;
    int pad;
  } shapes[] = {{6, 1, true, 0}, {6, 5, false, 2}, {11, 7, true, 4}, {97, 40, false, 0}, {400, 180, true, 6}};
  std::mt19937 rng(77);
  for (int limit : {1, 3}) {
    testing::ScopedThreadLimit threads(limit);
    for (const Shape& s : shapes) {
      for (int order : {0, 1}) {
        Band16 band(s.width, s.height, s.topDown, s.pad);
        band.FillRandom(rng, 4095);
        const auto section = RandomSection(rng);
        ExpectWMamMatchesPlainForm(band, *section, order,
                                   std::to_string(s.width) + "x" + std::to_string(s.height) + " random");
      }
    }
  }
}

// Bands at the edges of the range and of the shapes (odd widths, one row, tall and narrow, large enough
// for a thread a channel), with the built-in coefficients and with random ones.
TEST(WMamKernel, EdgeBandsMatchPlainFormBitForBit) {
  struct Fill {
    const char* name;
    int (*sample)(int x, int y, int ch);
  } fills[] = {
      {"black", [](int, int, int) { return 0; }},
      {"white", [](int, int, int) { return 4095; }},
      {"checker", [](int x, int y, int) { return (x + y) % 2 == 0 ? 0 : 4095; }},
      {"stripes", [](int x, int, int ch) { return (x / 3 + ch) % 2 == 0 ? 4095 : 1; }},
      {"ramp", [](int x, int y, int ch) { return (x * 37 + y * 11 + ch * 1000) % 4096; }},
  };
  struct Shape {
    int width, height;
    bool topDown;
    int pad;
  } shapes[] = {{7, 1, false, 0}, {63, 3, true, 2}, {9, 900, false, 4}, {701, 600, true, 2}};
  auto preset = std::make_unique<WMAMParams>();
  ASSERT_EQ(SetWMAMParams(preset.get(), 0, nullptr, 9), 1);
  std::mt19937 rng(2024);
  const auto random = RandomSection(rng);
  testing::ScopedThreadLimit threads(3);
  for (const Shape& s : shapes) {
    for (const Fill& f : fills) {
      for (const WMamSection* section : {&preset->wmam, random.get()}) {
        Band16 band(s.width, s.height, s.topDown, s.pad);
        for (int y = 0; y < s.height; ++y)
          for (int x = 0; x < s.width; ++x)
            for (int ch = 0; ch < 3; ++ch) band.at(x, y, ch) = static_cast<uint16_t>(f.sample(x, y, ch));
        ExpectWMamMatchesPlainForm(band, *section, s.height % 2,
                                   std::to_string(s.width) + "x" + std::to_string(s.height) + " " + f.name +
                                       (section == random.get() ? " random" : " preset"));
      }
    }
  }
}

TEST(WMam, Quantizers) {
  struct Case {
    int (*quantizer)(double);
    double value;
    int expected;
  } cases[] = {
      {CWMam::QuantizeDifference, 4047, 126},   {CWMam::QuantizeDifference, 4048, 127},
      {CWMam::QuantizeDifference, -4048, -127}, {CWMam::QuantizeDifference, -4079.9, -127},
      {CWMam::QuantizeDifference, -4080, -128}, {CWMam::QuantizeDifference, 15.9, 0},
      {CWMam::QuantizeDifference, 16, 1},       {CWMam::QuantizeDifference, -15.9, 0},
      {CWMam::QuantizeDifference, -16.5, -1},     {CWMam::QuantizeDifference, 1e300, 127},
      {CWMam::QuantizeDifference, -1e300, -128},
      {CWMam::QuantizeDifference, std::numeric_limits<double>::quiet_NaN(), 127},
      {CWMam::QuantizeOverflow, std::numeric_limits<double>::quiet_NaN(), 127},
      {CWMam::QuantizeUnderflow, -0.9, 255},    {CWMam::QuantizeUnderflow, -4080, 128},
      {CWMam::QuantizeUnderflow, -4079, 128},   {CWMam::QuantizeUnderflow, -17, 254},
      {CWMam::QuantizeUnderflow, 3, 255},       {CWMam::QuantizeUnderflow, -1e300, 128},
      {CWMam::QuantizeOverflow, -0.5, 0},       {CWMam::QuantizeOverflow, 15, 0},
      {CWMam::QuantizeOverflow, 16, 1},         {CWMam::QuantizeOverflow, 4079, 127},
      {CWMam::QuantizeOverflow, 4080, 127},     {CWMam::QuantizeOverflow, 1e300, 127},
  };
  for (const Case& c : cases) EXPECT_EQ(c.quantizer(c.value), c.expected) << c.value;
}

// Both branches by hand. Row 0 is 2048 with an impulse of 2368 at pixel 1, row 1 flat 2048. The
// blend tables are 0 where row 0 falls (indexes 54 and 64: the differences -2368 and -2048) and 1
// elsewhere, so row 0 passes unchanged and its line is the image itself. The push table is 1 and the
// other branch is off. Row 1 then sees d = smoothed impulse, 320 x weight / 1000, where the weight of
// pixel 0 is 2 x 100 (both neighbours at distance 1 are the impulse, one of them mirrored), of pixel 1
// 2 x 350 + 30 (its neighbour at -2 mirrors back onto itself), of pixel 2 100 + 15, of pixel 3 30 + 5,
// of pixel 4 15, of pixel 5 5; the result is 2048 - d / 2, rounded.
TEST(WMam, SmoothsBranchStatesByHand) {
  for (int branch : {1, 2}) {
    auto s = std::make_unique<WMamSection>();
    const double taps[5] = {350, 100, 30, 15, 5};
    for (int i = 0; i < 256; ++i) {
      const bool rowZero = i == 54 || i == 64;
      (branch == 1 ? s->A : s->C)[i] = rowZero ? 0 : 256;
      (branch == 1 ? s->B : s->D)[i] = branch == 1 ? 255 : 64;
    }
    for (int t = 0; t < 5; ++t) (branch == 1 ? s->P : s->Q)[t] = taps[t];

    Band16 band(10, 2, true);
    band.Fill(2048);
    for (int ch = 0; ch < 3; ++ch) band.at(1, 0, ch) = 2368;
    CWMam wmam;
    wmam.SetParams(*s);
    ASSERT_EQ(wmam.Process(band.band(), 1), 1);
    const uint16_t row0[10] = {2048, 2368, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048};
    const uint16_t row1[10] = {2016, 1931, 2030, 2042, 2046, 2047, 2048, 2048, 2048, 2048};
    for (int x = 0; x < 10; ++x) {
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(band.at(x, 0, ch), row0[x]) << "branch " << branch << " x " << x;
        EXPECT_EQ(band.at(x, 1, ch), row1[x]) << "branch " << branch << " x " << x;
      }
    }
  }
}

// With the first branch off and the second blending fully toward a state that stays 0, every row's
// result is y = x (2 + D) / 2 with D read at the quantized -x: 1000 falls at index 97, 3000 at 34.
struct FoldCase {
  const char* name;
  double dAt34;  // D for the second row (x = 3000)
  int eIndex;    // where E is read for the second row
  double e;
  uint16_t firstRow, secondRow;
};

TEST(WMam, FoldsOutOfRangeValueIntoRowAbove) {
  const FoldCase cases[] = {
      // y = 4500: E[QuantizeOverflow(405)] = E[13] = 13/64; 1500 + 405 x 13 / 64 = 1582.27.
      {"over", 64, 13, 13, 1582, 4095},
      // y = -4500: E[QuantizeUnderflow(-4500)] = E[128] = 16/64; 1500 - 1125 = 375.
      {"under", -320, 128, 16, 375, 0},
  };
  for (const FoldCase& c : cases) {
    auto s = std::make_unique<WMamSection>();
    for (int i = 0; i < 256; ++i) {
      s->C[i] = 256;
      s->E[i] = 1;
    }
    s->D[97] = 64;
    s->D[34] = c.dAt34;
    s->E[c.eIndex] = c.e;
    Band16 band(6, 2, false);
    band.Fill(1000);
    for (int x = 0; x < 6; ++x)
      for (int ch = 0; ch < 3; ++ch) band.at(x, 1, ch) = 3000;
    CWMam wmam;
    wmam.SetParams(*s);
    ASSERT_EQ(wmam.Process(band.band(), 1), 1);
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(band.at(x, 0, 1), c.firstRow) << c.name;
      EXPECT_EQ(band.at(x, 1, 1), c.secondRow) << c.name;
    }
    // Bottom-up, the same rows meet in the other order: the image flipped gives the same result flipped.
    Band16 flipped(6, 2, false);
    flipped.Fill(3000);
    for (int x = 0; x < 6; ++x)
      for (int ch = 0; ch < 3; ++ch) flipped.at(x, 1, ch) = 1000;
    CWMam up;
    up.SetParams(*s);
    ASSERT_EQ(up.Process(flipped.band(), 0), 1);
    EXPECT_EQ(flipped.at(2, 1, 0), c.firstRow) << c.name;
    EXPECT_EQ(flipped.at(2, 0, 0), c.secondRow) << c.name;
  }
}

// A single row is written once, from its own values: y = 1.5 x (A = B = 1 toward a state of 0), and a
// value above the range is clamped, not folded anywhere.
TEST(WMam, SingleRowWithoutRangeCorrection) {
  auto s = std::make_unique<WMamSection>();
  for (int i = 0; i < 256; ++i) {
    s->A[i] = 256;
    s->B[i] = 255;
    s->E[i] = 64;
  }
  Band16 band(6, 1, true);
  band.Fill(2000);
  for (int ch = 0; ch < 3; ++ch) band.at(5, 0, ch) = 3000;
  CWMam wmam;
  wmam.SetParams(*s);
  ASSERT_EQ(wmam.Process(band.band(), 1), 1);
  EXPECT_EQ(band.at(0, 0, 0), 3000);
  EXPECT_EQ(band.at(4, 0, 2), 3000);
  EXPECT_EQ(band.at(5, 0, 1), 4095);
}

TEST(WMam, RefusesBandsItCannotFilter) {
  WMamSection* none = new WMamSection{};
  CWMam wmam;
  wmam.SetParams(*none);
  delete none;
  Band16 six(6, 3, true);
  six.Fill(100);
  EXPECT_EQ(wmam.Process(six.band(), 1), 1) << "six pixels a row are enough";

  Band16 five(5, 3, true);
  five.Fill(100);
  const std::vector<uint8_t> before = five.Block();
  EXPECT_EQ(wmam.Process(five.band(), 1), 0);
  QXDBandImageParams noRows = *six.band();
  noRows.bounds.bottom = noRows.bounds.top;
  EXPECT_EQ(wmam.Process(&noRows, 1), 0);
  QXDBandImageParams noStride = *six.band();
  noStride.rowBytes = 0;
  EXPECT_EQ(wmam.Process(&noStride, 1), 0);
  EXPECT_EQ(wmam.Process(nullptr, 1), 0);
  EXPECT_EQ(five.Block(), before);
}

}  // namespace
}  // namespace qx
