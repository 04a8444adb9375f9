/*
 * Checks CImageFilter by building each expected band with the same kernels called one after the
 * other (CColorConv3D, ApplyBandLUT, CAptM, CShortMam, CGammaConv and CWMam) and comparing whole
 * pixel blocks with what the filter's chains give. Random data comes from seeded std::mt19937
 * generators, so every run sees the same bands and tables. OlderPipelineTest holds one 31 x 19
 * bottom-up band for the series pipeline. The WMAM tests build a parameter block whose gamma
 * tables stay inside twelve bits. The failure tests also check that a refused step leaves earlier
 * results, or the source band, as they were.
 */
#include "imaging/image_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "imaging/band_lut.h"
#include "imaging/color_conv_3d.h"
#include "imaging/color_resources.h"
#include "imaging/color_test_resources.h"
#include "imaging/filter_test_band.h"
#include "imaging/gamma_conv.h"
#include "imaging/sharpness_params.h"
#include "imaging/short_mam.h"

namespace qx {
namespace {

using testing::Band16;
using testing::Band24;
using testing::TestResources;

// Yields n bytes drawn uniformly from 0 to 255; it serves for 3D grids and 768-byte LUTs as well
// as for plain data.
std::vector<uint8_t> RandomBand(std::mt19937& rng, size_t n) {
  std::uniform_int_distribution<int> d(0, 255);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(d(rng));
  return v;
}

// Every node of the grid holds the same output bytes (blue, green, red).
std::vector<uint8_t> ConstantGrid(uint8_t blue, uint8_t green, uint8_t red) {
  std::vector<uint8_t> grid(kColorTable3DSize);
  // Each node takes three bytes. The colour step's test reads blue back at sample 0 and red at
  // sample 2 of a pixel.
  for (size_t i = 0; i < grid.size(); i += 3) {
    grid[i] = blue;
    grid[i + 1] = green;
    grid[i + 2] = red;
  }
  return grid;
}

Band24 RandomBand(std::mt19937& rng, int width, int height, bool topDown) {
  Band24 band(width, height, topDown, 2);
  band.FillRandom(rng, 255);
  return band;
}

AptMParams SomeSharpening() {
  AptMParams p{};
  SetAptMDirections(&p, kAptMDistance1);
  // Every direction gets the same gains and thresholds, and entries[1] alone is changed below.
  for (AptMEntry& e : p.entries) {
    e.gainLow = 12;
    e.gainHigh = 20;
    e.thresholdLow = e.thresholdHigh = 2;
  }
  p.entries[1].gainHigh = 40;  // not symmetric, so that a turn shows
  return p;
}

TEST(ImageFilter, ApplyLUTUsesRedGreenBlueOrder) {
  // The LUT holds red in bytes 0 to 255, green in 256 to 511 and blue in 512 to 767, while the
  // band stores blue, green, red per pixel, so the check shows the two orders are matched up.
  std::vector<uint8_t> lut(768);
  for (int v = 0; v < 256; ++v) {
    lut[v] = static_cast<uint8_t>(255 - v);        // red
    lut[256 + v] = static_cast<uint8_t>(v / 2);    // green
    lut[512 + v] = static_cast<uint8_t>(v ^ 0x0F);  // blue
  }
  Band24 band(3, 2, false, 1);
  band.at(1, 1, 0) = 200;  // blue
  band.at(1, 1, 1) = 100;  // green
  band.at(1, 1, 2) = 10;   // red
  EXPECT_EQ(CImageFilter::ApplyLUT(band.band(), lut.data()), 0);
  // Blue 200 goes through the blue third to 200 ^ 0x0F = 199, green 100 becomes 100 / 2 = 50, and
  // red 10 becomes 255 - 10 = 245.
  EXPECT_EQ(band.at(1, 1, 0), 200 ^ 0x0F);
  EXPECT_EQ(band.at(1, 1, 1), 50);
  EXPECT_EQ(band.at(1, 1, 2), 245);

  EXPECT_EQ(CImageFilter::ApplyLUT(band.band(), nullptr), 2);
  EXPECT_EQ(CImageFilter::ApplyLUT(nullptr, lut.data()), 2);
  QXDBandImageParams empty = *band.band();
  // Equal top and bottom leave the band with no height.
  empty.bounds.bottom = empty.bounds.top;
  EXPECT_EQ(CImageFilter::ApplyLUT(&empty, lut.data()), 2);
  QXDBandImageParams noStride = *band.band();
  noStride.rowBytes = 0;
  EXPECT_EQ(CImageFilter::ApplyLUT(&noStride, lut.data()), 2);
}

// The 3D table, then the LUT, then the sharpening turned by the orientation: the same as the kernels one
// after the other.
TEST(ImageFilter, ConvertChainRunsItsStagesInOrder) {
  std::mt19937 rng(3);
  const std::vector<uint8_t> grid = RandomBand(rng, kColorTable3DSize);
  const std::vector<uint8_t> lut = RandomBand(rng, 768);
  const AptMParams sharpen = SomeSharpening();
  // Orientation 0 runs on a top-down band and orientation 2 on a bottom-up one, so both row orders
  // and two turns of the asymmetric sharpening are covered.
  for (int orientation : {0, 2}) {
    Band24 band = RandomBand(rng, 23, 17, orientation == 0);
    Band24 expected(band);
    CColorConv3D conv;
    conv.LoadTable(grid.data());
    ASSERT_TRUE(conv.ConvertImage(expected.band()->baseAddr, 23, 17, expected.band()->rowBytes, true));
    ASSERT_EQ(ApplyBandLUT(expected.band(), lut.data()), 1);
    CAptM aptm;
    // The expected band passes the three stages in the order DoConvert is required to keep; a
    // swapped order would change the block.
    ASSERT_EQ(aptm.DoAptMwithParams(expected.band(), &sharpen, orientation), 1);

    CImageFilter filter;
    EXPECT_EQ(filter.DoConvert(band.band(), grid.data(), lut.data(), &sharpen, orientation), 0);
    EXPECT_EQ(band.Block(), expected.Block()) << orientation;
  }
}

TEST(ImageFilter, ConvertChainWithoutSharpeningOrWithBadBand) {
  std::mt19937 rng(4);
  const std::vector<uint8_t> lut = RandomBand(rng, 768);
  Band24 band = RandomBand(rng, 5, 5, true);
  Band24 expected(band);
  ApplyBandLUT(expected.band(), lut.data());
  CImageFilter filter;
  // With no 3D table and no sharpening block, only the LUT acts and the call still reports 0.
  EXPECT_EQ(filter.DoConvert(band.band(), nullptr, lut.data(), nullptr, 0), 0);
  EXPECT_EQ(band.Block(), expected.Block());

  const AptMParams sharpen = SomeSharpening();
  EXPECT_EQ(filter.DoConvert(nullptr, nullptr, lut.data(), &sharpen, 0), 3);
  // Each refused band is a copy of the good one with one field broken. shortStride still points at
  // the real pixels, so the final comparison shows that its refusal wrote nothing.
  QXDBandImageParams noPixels = *band.band();
  noPixels.baseAddr = nullptr;
  EXPECT_EQ(filter.DoConvert(&noPixels, nullptr, nullptr, &sharpen, 0), 3);
  QXDBandImageParams shortStride = *band.band();
  shortStride.rowBytes = -6;  // two pixels of a five-pixel row
  EXPECT_EQ(filter.DoConvert(&shortStride, nullptr, nullptr, &sharpen, 0), 3);
  EXPECT_EQ(band.Block(), expected.Block());
}

// The older series' pipeline, level by level against the kernels it calls.
class OlderPipelineTest : public ::testing::Test {
 protected:
  // rng_ is declared before band_, so it is seeded before the band is drawn from it.
  OlderPipelineTest() : rng_(11), band_(RandomBand(rng_, 31, 19, false)) {}

  // Runs one DoAptM preset directly, giving the band that the filter's sharpening step should
  // produce for that level.
  static void Preset(Band24* band, int level, int orientation, int series, bool ramp) {
    CAptM aptm;
    aptm.SetRampFlag(ramp);
    ASSERT_EQ(aptm.DoAptM(band->band(), level, orientation, series), 1);
  }

  int Run(int16_t selection, const uint8_t* lut, int16_t first, int16_t second, int16_t line, int printMode,
          int printerId, int series) {
    CImageFilter filter;
    return filter.DoConvert(band_.band(), selection, lut, first, second, line, printMode, printerId, series);
  }

  std::mt19937 rng_;
  Band24 band_;
  TestResources resources_;
};

TEST_F(OlderPipelineTest, AllStepsOffAppliesOnlyTheLUT) {
  const std::vector<uint8_t> lut = RandomBand(rng_, 768);
  Band24 expected(band_);
  ApplyBandLUT(expected.band(), lut.data());
  // With every selection and level negative no step runs, for series that have a colour step and
  // for series that do not.
  for (int series : {0, 5, 7, 8, 9}) {
    Band24 before(band_);
    EXPECT_EQ(Run(-1, nullptr, -1, -1, -1, 0, 0, series), 0);
    EXPECT_EQ(band_.Block(), before.Block()) << series;
  }
  EXPECT_EQ(Run(-1, lut.data(), -1, -1, -1, 0, 0, 7), 0);
  EXPECT_EQ(band_.Block(), expected.Block());
}

TEST_F(OlderPipelineTest, ColourStepBySeriesAndSelection) {
  // The two grids are registered under the default and type-1 ids, and each case tells which grid
  // the colour step used by the blue it leaves: 1 for the default grid, 4 for type 1.
  resources_.Add(kColorTable3DDefaultId, ConstantGrid(1, 2, 3));
  resources_.Add(kColorTable3DType1Id, ConstantGrid(4, 5, 6));
  struct Case {
    int series;
    int16_t selection;
    int result;
    int blue;  // -1: the band stays as it was
  } cases[] = {
      {7, 2, 0, 4},   // the type-1 grid, not the table conversion
      {9, 0, 0, 4},   // series 9 takes the type-1 grid whatever the selection
      {8, 1, 0, 1},   // series 8 the default grid
      {5, 0, 0, -1},  // the 4k models without a colour step
      {7, 0, 1, -1},  // the table conversion, whose tables this program does not have
  };
  for (const Case& c : cases) {
    Band24 band = RandomBand(rng_, 4, 4, true);
    const Band24 before(band);
    CImageFilter filter;
    EXPECT_EQ(filter.DoConvert(band.band(), c.selection, nullptr, -1, -1, -1, 0, 0, c.series), c.result)
        << c.series;
    if (c.blue < 0) {
      EXPECT_EQ(band.Block(), before.Block()) << c.series;
    } else {
      // A constant grid gives every pixel the same bytes, so any two pixels serve. Red is blue + 2
      // in both grids: 3 = 1 + 2 and 6 = 4 + 2.
      EXPECT_EQ(band.at(3, 3, 0), c.blue) << c.series;
      EXPECT_EQ(band.at(0, 0, 2), c.blue + 2) << c.series;
    }
  }
}

TEST_F(OlderPipelineTest, SecondLevelIsRaisedBySeriesAndPrintMode) {
  // presetLevel is the level the filter should hand to DoAptM. Series 7 at level 3 on printer 151
  // gets 3 + 20 = 23 in print mode 0 and 3 + 10 = 13 in print mode 2. Series 5 in print mode 1
  // gets 4 + 10 = 14, while series 6 in print mode 0 and series 3 keep their level.
  struct Case {
    int series;
    int16_t level;
    int printMode, printerId;
    int presetLevel;
  } cases[] = {
      {7, 3, 0, 18, 13},  // printer 18 takes the +10 rows even in print mode 0
      {7, 3, 0, 151, 23},
      {7, 3, 2, 151, 13},
      {5, 4, 1, 14, 14},
      {6, 4, 0, 131, 4},
      {3, 6, 1, 4, 6},
  };
  for (const Case& c : cases) {
    Band24 expected(band_);
    Preset(&expected, c.presetLevel, 0, c.series, false);
    Band24 band(band_);
    CImageFilter filter;
    EXPECT_EQ(filter.DoConvert(band.band(), -1, nullptr, -1, c.level, -1, c.printMode, c.printerId, c.series), 0);
    EXPECT_EQ(band.Block(), expected.Block()) << c.series << "/" << c.printerId;
  }
  // The two readings of series 7 do give different pictures.
  Band24 plus10(band_), plus20(band_);
  Preset(&plus10, 13, 0, 7, false);
  Preset(&plus20, 23, 0, 7, false);
  EXPECT_NE(plus10.Block(), plus20.Block());
}

// Series 8: the sharpening turned half a turn and the row filter from the bottom row up; series 9: the
// smoothing preset first.
TEST_F(OlderPipelineTest, AllLevelsAgainstTheKernels) {
  struct Case {
    int series;
    int16_t first, second, line;
  } cases[] = {{8, -1, 3, 2}, {9, 4, 10, 5}, {7, 1, 2, 0}, {5, 3, 5, 6}};
  for (const Case& c : cases) {
    const bool series8 = c.series == 8;
    Band24 expected(band_);
    // The expected band repeats DoConvert's steps. The ramp preset runs only for series 7 and 9,
    // and the second level is raised by 20 for series 7 because print mode and printer id are both
    // 0. Then come the line level's AptM block and the row filter, both turned for series 8.
    if ((c.series == 7 || c.series == 9) && c.first >= 0) Preset(&expected, c.first, 0, c.series, true);
    Preset(&expected, c.second + (c.series == 7 ? 20 : 0), series8 ? 1 : 0, c.series, false);
    AptMParams aptm;
    ShortMamParams shortMam;
    ASSERT_TRUE(GetSharpnessParams(&aptm, &shortMam, c.line, c.series));
    CAptM line;
    ASSERT_EQ(line.DoAptMwithParams(expected.band(), &aptm, series8 ? 1 : 0), 1);
    CShortMam rows;
    ASSERT_EQ(rows.DoShortMam(expected.band(), shortMam, !series8), 1);

    Band24 band(band_);
    CImageFilter filter;
    EXPECT_EQ(filter.DoConvert(band.band(), -1, nullptr, c.first, c.second, c.line, 0, 0, c.series), 0);
    EXPECT_EQ(band.Block(), expected.Block()) << c.series;
  }
}

TEST_F(OlderPipelineTest, FailingStepsStopThePipeline) {
  // Levels without a preset or a sharpness row fail the call.
  EXPECT_EQ(Run(-1, nullptr, 6, -1, -1, 0, 0, 9), 1);
  EXPECT_EQ(Run(-1, nullptr, -1, 20, -1, 1, 14, 5), 1);
  EXPECT_EQ(Run(-1, nullptr, -1, -1, 7, 0, 0, 5), 1);
  // The row filter refuses a band of six pixels a row; the sharpening before it has run.
  Band24 narrow = RandomBand(rng_, 6, 8, true);
  Band24 sharpened(narrow);
  AptMParams aptm;
  ShortMamParams shortMam;
  ASSERT_TRUE(GetSharpnessParams(&aptm, &shortMam, 4, 5));
  CAptM line;
  ASSERT_EQ(line.DoAptMwithParams(sharpened.band(), &aptm, 0), 1);
  CImageFilter filter;
  EXPECT_EQ(filter.DoConvert(narrow.band(), -1, nullptr, -1, -1, 4, 0, 0, 5), 1);
  // Equality with sharpened shows the AptM step stayed in the band after the row filter refused.
  EXPECT_EQ(narrow.Block(), sharpened.Block());
  EXPECT_EQ(filter.DoConvert(nullptr, -1, nullptr, -1, -1, -1, 0, 0, 5), 1);
}

std::unique_ptr<WMAMParams> SomeWMAMParams(std::mt19937& rng) {
  auto p = std::make_unique<WMAMParams>();
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < 256; ++i) p->gamma.gammaTable[b][i] = static_cast<uint16_t>(4095 - 12 * i - 40 * b);
  p->gamma.startOffset = 60;
  p->gamma.darknessFactor = 2000;
  p->gamma.decayFactor = 3000;
  // The factors run from 0.5 at entry 0 to 0.5 + 255 / 512 at entry 255, just under 1.
  for (int i = 0; i < 256; ++i) p->adjust.factor[i] = 0.5 + i / 512.0;
  p->adjust.startColumn = 1;
  p->adjust.endColumn = 3;
  p->adjust.rowsPerGroup = 2;
  std::uniform_real_distribution<double> weight(0, 256), push(-64, 96);
  for (int i = 0; i < 256; ++i) {
    p->wmam.A[i] = weight(rng);
    p->wmam.C[i] = weight(rng);
    p->wmam.B[i] = push(rng);
    p->wmam.D[i] = push(rng);
    p->wmam.E[i] = 20;
  }
  const double taps[5] = {350, 100, 30, 15, 5};
  // P and Q get the same five taps.
  for (int t = 0; t < 5; ++t) p->wmam.P[t] = p->wmam.Q[t] = taps[t];
  return p;
}

TEST(ImageFilter, WMAMChainAgainstItsKernels) {
  std::mt19937 rng(8);
  const auto params = SomeWMAMParams(rng);
  Band24 band = RandomBand(rng, 12, 9, true);
  const QXImageSize size{12, 9};

  WMAMGammaParams tables = params->gamma;
  CGammaConv gamma;
  // Asserting acceptance means both sides work with adjusted tables rather than the unchanged
  // copy.
  ASSERT_EQ(gamma.AdjustTables(&tables, params->adjust, band.band(), 12, 9, true), 1);
  gamma.SetTables(tables);
  Band16 expected(12, 9, true);
  ASSERT_EQ(gamma.Convert(band.band(), expected.band(), 12, 9, true), 1);
  CWMam wmam;
  wmam.SetParams(params->wmam);
  ASSERT_EQ(wmam.Process(expected.band(), 1), 1);

  const Band24 source(band);
  Band16 out(12, 9, true);
  CImageFilter filter;
  EXPECT_EQ(filter.DoWMAM(band.band(), out.band(), params.get(), size), 0);
  EXPECT_EQ(out.Image(), expected.Image());
  EXPECT_EQ(band.Block(), source.Block()) << "the 24-bit band is only read";
  EXPECT_EQ(params->gamma.gammaTable[0][0], 4095) << "the caller's tables are not adjusted";
}

TEST(ImageFilter, WMAMChainFailures) {
  std::mt19937 rng(9);
  const auto params = SomeWMAMParams(rng);
  CImageFilter filter;
  // Five pixels a row: the gamma step converts, the filter refuses.
  Band24 narrow = RandomBand(rng, 5, 4, true);
  Band16 narrow16(5, 4, true);
  EXPECT_EQ(filter.DoWMAM(narrow.band(), narrow16.band(), params.get(), QXImageSize{5, 4}), 1);
  // A destination of another size: the conversion refuses.
  Band24 band = RandomBand(rng, 8, 4, true);
  Band16 other(7, 4, true);
  // A 16-bit band one pixel narrower than the 24-bit source is refused by the conversion.
  EXPECT_EQ(filter.DoWMAM(band.band(), other.band(), params.get(), QXImageSize{8, 4}), 1);
  Band16 good(8, 4, true);
  // A missing parameter block returns 1 before any step runs, and a missing source band returns 1
  // as well.
  EXPECT_EQ(filter.DoWMAM(band.band(), good.band(), nullptr, QXImageSize{8, 4}), 1);
  EXPECT_EQ(filter.DoWMAM(nullptr, good.band(), params.get(), QXImageSize{8, 4}), 1);
}

}  // namespace
}  // namespace qx
