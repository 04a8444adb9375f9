// The 23 engine's colour and effect steps over small bands, with product files of the tests' own.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func23_image_test_support.h"
#include "link/log_settings.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc23;

// Levels up to 248, which the shipped neutral grid keeps.
uint8_t Gradient(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>((x * 20 + y * 7 + c * 60) % 249); }
uint8_t White(int32_t, int32_t, int32_t) { return 255; }

class Engine23PipelineTest : public ::testing::Test {
 protected:
  // The effect of the three tables named by the engine, from band24 into band16.
  int32_t Effect(TestBand24& in, TestBand16& out, const QXAImageEffectParams& piep, const QXAPrinterParams& params,
                 uint8_t* reverse = nullptr, uint8_t* skip = nullptr, const int16_t* contrast = nullptr) {
    printMode = -2;
    return engine.DoImageEffect(&in.band, &out.band, &params, &piep, contrast, &printMode, reverse, skip);
  }

  CDllFunc23 engine;
  QXAImageEffectParams piep = DefaultEffect(103);
  QXAPrinterParams params = PrinterParams(100, 1864, 2730);
  int16_t printMode = 0;
};

TEST_F(Engine23PipelineTest, ColourConversionUsesTheGridFileOnlyWhenAskedAndThenTheCallersTable) {
  ProductTestFile grid(".lut", UniformGrid(10, 20, 30));
  ProductTestFile shortGrid(".lut", UniformGrid(10, 20, 30).substr(1));
  uint8_t invert[768];
  for (int i = 0; i < 768; ++i) invert[i] = static_cast<uint8_t>(255 - i % 256);
  struct Case {
    const char* lutFile;
    int16_t dllColorTabel;
    const uint8_t* lut;
    uint8_t blue, green, red;  // of a white pixel
  } cases[] = {
      {grid.name(), 0, nullptr, 10, 20, 30},
      {grid.name(), 0, invert, 245, 235, 225},    // the caller's table after the grid
      {grid.name(), -1, nullptr, 255, 255, 255},  // no grid asked for
      {grid.name(), -1, invert, 0, 0, 0},
      {"pipeline-test-absent.lut", 0, nullptr, 255, 255, 255},  // an unreadable grid is no error
      {shortGrid.name(), 3, invert, 0, 0, 0},
      {"QX23D_COL.lut", 0, nullptr, 254, 254, 254},  // the shipped neutral grid takes white one level down
  };
  for (const Case& c : cases) {
    TestBand24 band(4, 3, White);
    engine.lutFileName = c.lutFile;
    piep.DLLColorTabel = c.dllColorTabel;
    piep.pContTbl = c.lut;
    EXPECT_EQ(engine.DoColorConvert(&band.band, &piep), 0) << c.lutFile;
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(band.At(x, y, 0), c.blue) << c.lutFile << " " << c.dllColorTabel;
        EXPECT_EQ(band.At(x, y, 1), c.green) << c.lutFile << " " << c.dllColorTabel;
        EXPECT_EQ(band.At(x, y, 2), c.red) << c.lutFile << " " << c.dllColorTabel;
      }
    }
  }
  TestBand24 band(4, 3, White);
  EXPECT_EQ(engine.DoColorConvert(nullptr, &piep), Error_FuncParamError);
  EXPECT_EQ(engine.DoColorConvert(&band.band, nullptr), Error_FuncParamError);
}

TEST_F(Engine23PipelineTest, WithTheShippedNeutralFilesTheSamplesAreTheInksOfTheInput) {
  // The shipped grid keeps every level up to 248, and the shipped effect tables only turn a level into
  // its ink, (255 - level) x 257.
  piep.DLLColorTabel = 0;
  piep.sharpness0 = 3;
  for (int16_t mode : {257, 260, 261}) {
    piep.printMode = mode;
    TestBand24 in(9, 7, Gradient);
    TestBand16 out(9, 7);
    ASSERT_EQ(Effect(in, out, piep, params), 0) << mode;
    EXPECT_EQ(printMode, mode);
    for (int32_t y = 0; y < 7; ++y) {
      for (int32_t x = 0; x < 9; ++x) {
        for (int32_t c = 0; c < 3; ++c) ASSERT_EQ(out.At(x, y, c), (255 - Gradient(x, y, c)) * 257) << x << "," << y;
      }
    }
  }
}

TEST_F(Engine23PipelineTest, ThePrintModeChoosesTheEffectFile) {
  ProductTestFile table(".csv", EffectFileValues::Scaling().Text());
  const char* kAbsent = "pipeline-test-absent.csv";
  struct Case {
    int16_t printMode;
    const char** chosen;
  } cases[] = {{257, &engine.effectCsvName1}, {-1, &engine.effectCsvName1}, {260, &engine.effectCsvName2},
               {261, &engine.effectCsvName3}};
  for (const Case& c : cases) {
    piep.printMode = c.printMode;
    // Only the chosen file exists: the effect runs; only the others exist: it fails with 1.
    engine.effectCsvName1 = engine.effectCsvName2 = engine.effectCsvName3 = kAbsent;
    *c.chosen = table.name();
    TestBand24 in(5, 4, Gradient);
    TestBand16 out(5, 4);
    EXPECT_EQ(Effect(in, out, piep, params), 0) << c.printMode;
    EXPECT_EQ(out.At(4, 3, 2), Gradient(4, 3, 2) * 257) << c.printMode;
    engine.effectCsvName1 = engine.effectCsvName2 = engine.effectCsvName3 = table.name();
    *c.chosen = kAbsent;
    EXPECT_EQ(Effect(in, out, piep, params), 1) << c.printMode;
    EXPECT_EQ(printMode, c.printMode) << "the print mode is reported after a failure too";
  }
}

TEST_F(Engine23PipelineTest, TheCallersGammaTableReplacesTheInputTablesFromVersion102) {
  // Tables that fall from white to black, so that the gamma curve's scale (entry 0) is not zero.
  EffectFileValues values;
  for (auto& t : values.inputTables) {
    for (int i = 0; i < 256; ++i) t[i] = 65535 - i * 200;
  }
  ProductTestFile table(".csv", values.Text());
  engine.effectCsvName1 = table.name();
  uint16_t gamma[768];
  for (int i = 0; i < 768; ++i) gamma[i] = static_cast<uint16_t>(i * 7 % 5000);  // some above 4095
  piep.gamma = 261;
  piep.pGammaTbl = gamma;
  for (uint32_t ver : {101u, 102u}) {
    piep.ver = ver;
    TestBand24 in(6, 2, Gradient);
    TestBand16 out(6, 2);
    ASSERT_EQ(Effect(in, out, piep, params), 0);
    for (int32_t c = 0; c < 3; ++c) {
      const uint8_t v = Gradient(5, 1, c);
      // Blue takes the gamma table's third block, red its first.
      const double curve = std::fmin(gamma[(2 - c) * 256 + v], 4095.0) * 65535 / 4095 + 0.5;
      const auto expected = ver == 101 ? static_cast<uint16_t>(65535 - v * 200) : static_cast<uint16_t>(curve);
      EXPECT_EQ(out.At(5, 1, c), expected) << ver << " channel " << c;
    }
  }
}

TEST_F(Engine23PipelineTest, ContrastValuesStretchTheInputTables) {
  ProductTestFile table(".csv", EffectFileValues::Scaling().Text());
  engine.effectCsvName1 = table.name();
  const int16_t contrast[3] = {100, 0, -50};
  TestBand24 in(4, 2, Gradient);
  TestBand16 out(4, 2);
  ASSERT_EQ(Effect(in, out, piep, params, nullptr, nullptr, contrast), 0);
  for (int32_t c = 0; c < 3; ++c) {
    const int v = Gradient(3, 1, c);
    // Entry 0 is 0 and entry 255 65535: the new entry is (r + 20 x contrast) / r of the old one.
    const double r = -65535.0;
    const auto expected = static_cast<uint16_t>(((r + 20.0 * contrast[c]) / r) * (v * 257) + 0.5);
    EXPECT_EQ(out.At(3, 1, c), expected) << c;
  }
}

TEST_F(Engine23PipelineTest, BadArgumentsAndAnEmptyBandFailWithAResult) {
  ProductTestFile table(".csv", EffectFileValues::Scaling().Text());
  engine.effectCsvName1 = table.name();
  TestBand24 in(4, 3, Gradient);
  TestBand16 out(4, 3), smaller(4, 2);
  EXPECT_EQ(engine.DoImageEffect(nullptr, &out.band, &params, &piep, nullptr, &printMode, nullptr, nullptr),
            Error_FuncParamError);
  EXPECT_EQ(engine.DoImageEffect(&in.band, nullptr, &params, &piep, nullptr, &printMode, nullptr, nullptr),
            Error_FuncParamError);
  EXPECT_EQ(engine.DoImageEffect(&in.band, &out.band, nullptr, &piep, nullptr, &printMode, nullptr, nullptr),
            Error_FuncParamError);
  EXPECT_EQ(engine.DoImageEffect(&in.band, &out.band, &params, nullptr, nullptr, &printMode, nullptr, nullptr),
            Error_FuncParamError);
  EXPECT_EQ(Effect(in, smaller, piep, params), Error_FuncParamError) << "a 16-bit band of another size";
  // A band without rows: the 8-bit to 16-bit step does nothing, which fails the effect.
  TestBand24 empty(4, 0, Gradient);
  TestBand16 emptyOut(4, 0);
  EXPECT_EQ(Effect(empty, emptyOut, piep, params), Error_Something);
}

class Engine23ReverseSkipTest : public Engine23PipelineTest {
 protected:
  void SetUp() override {
    saved_ = printctl::g_debugOutputSettings;
    EffectFileValues values = EffectFileValues::Scaling();
    values.regions = {AnyRegionQualifies(), NoRegionQualifies(), NoRegionQualifies(), AnyRegionQualifies()};
    table_ = std::make_unique<ProductTestFile>(".csv", values.Text());
    engine.effectCsvName1 = table_->name();
    statistics_ = folder_.path() + "reverse_skip.txt";
  }
  void TearDown() override { printctl::g_debugOutputSettings = saved_; }

  void StatisticsOn() {
    printctl::g_debugOutputSettings.reverseAndSkipOutput = true;
    snprintf(printctl::g_debugOutputSettings.reverseAndSkipFileName,
             sizeof printctl::g_debugOutputSettings.reverseAndSkipFileName, "%s", statistics_.c_str());
  }
  std::string Statistics() const { return ReadTextFile(statistics_); }

  std::string statistics_;

 private:
  printctl::DebugOutputSettings saved_;
  std::unique_ptr<ProductTestFile> table_;
  TempFolder folder_;
};

TEST_F(Engine23ReverseSkipTest, TheRegionsOfTheKGAndLSizesDecideTheFlags) {
  constexpr uint32_t kInkSkipFrom = printctl::BuildProfile::kInkSkipVersion;  // 212, in the second build 103
  // The file's region sets: reverse qualifies for "KG", skip for "L"; the others never qualify.
  struct Case {
    int16_t width, height;
    uint32_t ver;
    int16_t inkSkip;
    uint8_t reverse, skip;
    const char* lines;
  } cases[] = {
      {1864, 1218, 100, 0, 0, 1, "Size=KG\n"},
      {1568, 1076, 100, 0, 1, 0, "Size=L\n"},
      {1864, 2730, 100, 0, 7, 9, "NoProcess\n"},  // no decision: the flags keep their values
      {1864, 1218, kInkSkipFrom, 1, 0, 0, "Size=KG\n"},      // the caller's ink skip: skip is 0 undecided
      {1864, 1218, kInkSkipFrom - 1, 1, 0, 1, "Size=KG\n"},  // inkSkip is not read before its version
  };
  for (const Case& c : cases) {
    params = PrinterParams(c.ver, c.width, c.height);
    params.inkSkip = c.inkSkip;
    uint8_t reverse = 7, skip = 9;
    TestBand24 in(6, 4, Gradient);
    TestBand16 out(6, 4);
    ASSERT_EQ(Effect(in, out, piep, params, &reverse, &skip), 0);
    EXPECT_EQ(reverse, c.reverse) << c.width << "x" << c.height << " ver " << c.ver;
    EXPECT_EQ(skip, c.skip) << c.width << "x" << c.height << " ver " << c.ver;
  }
  EXPECT_EQ(Statistics(), "") << "the statistics are off";
}

TEST_F(Engine23ReverseSkipTest, TheStatisticsShowEachJobsSizeCountsAndDecisions) {
  StatisticsOn();
  engine.jobNo = 41;
  uint8_t reverse = 1, skip = 1;
  TestBand24 in(6, 4, Gradient);
  TestBand16 out(6, 4);
  params = PrinterParams(100, 1864, 1218);
  ASSERT_EQ(Effect(in, out, piep, params, &reverse, &skip), 0);
  engine.jobNo = 42;
  params = PrinterParams(100, 1000, 1000);
  ASSERT_EQ(Effect(in, out, piep, params, &reverse, &skip), 0);
  engine.jobNo = 43;
  params = PrinterParams(212, 1568, 1076);
  params.inkSkip = 1;
  ASSERT_EQ(Effect(in, out, piep, params, nullptr, &skip), 0);  // only the skip flag is wanted

  // The counts of the 6 x 4 band's regions (column 0; columns 2..5; column 1 below row 1; column 1 above
  // it) at the reverse "KG" set's level 0 and the skip "KG" set's unreachable level; then the
  // decisions, where an undecided flag's previous value stands in.
  const std::string kJudged = "Y r=4,16,3,1\nM r=4,16,3,1\nC r=4,16,3,1\nY s=0,0,0,0\nM s=0,0,0,0\nC s=0,0,0,0\n";
  EXPECT_EQ(Statistics(), "JobID=41\nSize=KG\n" + kJudged + "r=1,s=0\n\n" +
                              "JobID=42\nNoProcess\nr=1,s=0\n\n"
                              "JobID=43\nSize=L\nr=0,s=0\n\n");
  EXPECT_EQ(skip, 0);
}

}  // namespace
}  // namespace qx::testing
