// Model 41's image effect over small bands, with effect files of the tests' own: which table and
// gamma table each print mode takes, the flags it reports, and the second pass of a qualifying two-up
// print.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23_image_test_support.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "link/log_settings.h"
#include "platform/testing/isolated_env.h"

namespace qx::testing {
namespace {

using printctl::CDllFunc41;

// The cast wraps the sum modulo 256, so the input varies across the band; for x=5, y=3, c=2 it is
// 100+21+120=241.
uint8_t Gradient41(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(x * 20 + y * 7 + c * 60); }

// Input tables that give every input value the same level: the file a sample came through shows.
EffectFileValues ConstantTables(int32_t level, const RegionSet& reverseKG = NoRegionQualifies()) {
  // Slot 0 of the regions is the "KG" reverse region that decides the second pass.
  EffectFileValues values;
  for (auto& table : values.inputTables) std::fill(table.begin(), table.end(), level);
  values.regions[0] = reverseKG;
  return values;
}

// A caller's gamma table of one 12-bit level, and what it makes of an input table whose entry 0 is `entry0`.
std::vector<uint16_t> GammaTable(uint16_t level) { return std::vector<uint16_t>(3 * 256, level); }
// Scales the gamma level by entry0/4095 and rounds. Through(100, 10000) is 244.2+0.5, giving 244,
// and Through(400, 40000) gives 3907.
uint16_t Through(uint16_t gammaLevel, int32_t entry0) {
  return static_cast<uint16_t>(gammaLevel * static_cast<double>(entry0) / 4095 + 0.5);
}

// Each table and each gamma table has its own level, so one output sample names the file and gamma
// table that produced it.
constexpr int32_t kLevel1 = 10000, kLevel2 = 20000, kLevel3 = 30000, kLevel4 = 40000;
constexpr uint16_t kGamma1 = 100, kGamma2 = 200, kGamma3 = 300, kGamma4 = 400;

class Engine41EffectTest : public ::testing::Test {
 protected:
  // Every table but the second is written here. The second goes through UseSecondTable with every
  // region qualifying, so a second-mode print of the default size takes the second pass.
  void SetUp() override {
    savedDebug_ = printctl::g_debugOutputSettings;
    UseSecondTable(AnyRegionQualifies());
    files_.push_back(std::make_unique<ProductTestFile>(".csv", ConstantTables(kLevel1).Text()));
    engine.effectCsvName1 = files_.back()->name();
    files_.push_back(std::make_unique<ProductTestFile>(".csv", ConstantTables(kLevel3).Text()));
    engine.effectCsvName3 = files_.back()->name();
    files_.push_back(std::make_unique<ProductTestFile>(".csv", ConstantTables(kLevel4).Text()));
    engine.effectCsvName4 = files_.back()->name();
    piep.pEffectTbl1 = gamma1_.data();
    piep.pEffectTbl2 = gamma2_.data();
    piep.pEffectTbl3 = gamma3_.data();
    piep.pEffectTbl4 = gamma4_.data();
  }
  // The statistics test changes the global debug settings; restoring them keeps other tests
  // unaffected.
  void TearDown() override { printctl::g_debugOutputSettings = savedDebug_; }

  // The second mode's file, whose "KG" reverse region decides the second pass.
  void UseSecondTable(const RegionSet& reverseKG) {
    // Each call adds a new file and keeps the old ones in files_ until teardown, so a name handed
    // out earlier stays valid.
    files_.push_back(std::make_unique<ProductTestFile>(".csv", ConstantTables(kLevel2, reverseKG).Text()));
    engine.effectCsvName2 = files_.back()->name();
  }

  int32_t Effect(TestBand24& in, TestBand16& out) {
    // No contrast is passed, so only the tables and gamma tables shape the output.
    return engine.DoImageEffect(&in.band, &out.band, &params, &piep, nullptr, &printMode, &reverse, &skip);
  }

  // Every sample of the band holds `level`.
  static bool AllAre(const TestBand16& band, uint16_t level) {
    return std::all_of(band.samples.begin(), band.samples.end(), [level](uint16_t s) { return s == level; });
  }

  CDllFunc41 engine;
  QXAImageEffectParams piep = DefaultEffect(104);
  // 1864 by 1228 is the two-up size that qualifies for the second pass.
  QXAPrinterParams params = PrinterParams(214, 1864, 1228);
  // Sentinels that no real output equals, so a value the engine left unwritten shows up.
  int16_t printMode = -2;
  uint8_t reverse = 7, skip = 9;

 private:
  std::vector<std::unique_ptr<ProductTestFile>> files_;
  std::vector<uint16_t> gamma1_ = GammaTable(kGamma1), gamma2_ = GammaTable(kGamma2), gamma3_ = GammaTable(kGamma3),
                        gamma4_ = GammaTable(kGamma4);
  printctl::DebugOutputSettings savedDebug_;
};

TEST_F(Engine41EffectTest, EachPrintModeTakesItsTableAndGammaTableAndReportsItsFlags) {
  struct Case {
    const char* what;
    int16_t mode;
    int16_t gamma;
    int16_t inkSkip;
    uint16_t level;
    int16_t modeOut;
    uint8_t reverse, skip;
  };
  // Reverse is 0 only outside the second and third modes, and skip is 1 only when no ink skip is
  // asked. A gamma of 261 makes the caller's gamma table apply. After the second pass the second
  // mode reports itself as 261.
  const Case cases[] = {
      {"ordinary mode", 257, -1, 0, kLevel1, 257, 0, 1},
      {"ordinary mode, the caller's gamma", 257, 261, 0, Through(kGamma1, kLevel1), 257, 0, 1},
      {"ordinary mode, ink skip asked", 257, -1, 1, kLevel1, 257, 0, 0},
      {"no mode", -1, -1, 0, kLevel1, -1, 0, 1},
      {"third mode", 261, -1, 0, kLevel3, 261, 1, 1},
      {"third mode, the caller's gamma", 261, 261, 2, Through(kGamma3, kLevel3), 261, 1, 0},
      {"second mode, second pass", 260, -1, 0, kLevel4, 261, 1, 1},
      {"second mode, second pass, the caller's gamma", 260, 261, 0, Through(kGamma4, kLevel4), 261, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    piep.printMode = c.mode;
    piep.gamma = c.gamma;
    params.inkSkip = c.inkSkip;
    // Reset for each case, so a value carried over from the previous case cannot pass.
    printMode = -2, reverse = 7, skip = 9;
    TestBand24 in(6, 4, Gradient41);
    TestBand16 out(6, 4);
    ASSERT_EQ(Error_NoError, Effect(in, out));
    EXPECT_TRUE(AllAre(out, c.level)) << out.At(0, 0, 0);
    EXPECT_EQ(c.modeOut, printMode);
    EXPECT_EQ(c.reverse, reverse);
    EXPECT_EQ(c.skip, skip);
  }
}

TEST_F(Engine41EffectTest, OnlyAQualifyingTwoUpPrintWithoutTheSecondMatteIsProcessedAgain) {
  struct Case {
    const char* what;
    int16_t width, height;
    int16_t overcoat;
    bool qualifies;
    uint16_t level;
    int16_t modeOut;
  };
  // Only overcoat 259 blocks the pass; 258 does not. Heights 1218 and 2730 miss the two-up size,
  // and with no qualifying region the second table's level stays.
  const Case cases[] = {
      {"two-up, region qualifies", 1864, 1228, 0, true, kLevel4, 261},
      {"two-up, the first matte", 1864, 1228, 258, true, kLevel4, 261},
      {"two-up, no region qualifies", 1864, 1228, 0, false, kLevel2, 260},
      {"two-up, the second matte", 1864, 1228, 259, true, kLevel2, 260},
      {"the KG size", 1864, 1218, 0, true, kLevel2, 260},
      {"a full sheet", 1864, 2730, 0, true, kLevel2, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second table is rewritten for each case with its own region result.
    UseSecondTable(c.qualifies ? AnyRegionQualifies() : NoRegionQualifies());
    params = PrinterParams(214, c.width, c.height);
    piep.printMode = 260;
    piep.overcoatMode = c.overcoat;
    TestBand24 in(6, 4, Gradient41);
    TestBand16 out(6, 4);
    ASSERT_EQ(Error_NoError, Effect(in, out));
    EXPECT_TRUE(AllAre(out, c.level)) << out.At(0, 0, 0);
    EXPECT_EQ(c.modeOut, printMode);
    // The second mode reports reverse 1 whether or not the pass runs.
    EXPECT_EQ(1, reverse);
  }
}

TEST_F(Engine41EffectTest, TheSecondPassWritesItsStatistics) {
  TempFolder folder;
  const std::string statistics = folder.path() + "reverse_skip.txt";
  // Turns the statistics output on and sends it to the temporary folder; TearDown restores the
  // settings.
  printctl::g_debugOutputSettings.reverseAndSkipOutput = true;
  snprintf(printctl::g_debugOutputSettings.reverseAndSkipFileName,
           sizeof printctl::g_debugOutputSettings.reverseAndSkipFileName, "%s", statistics.c_str());
  engine.jobNo = 7;
  piep.printMode = 260;
  // The qualifying run is judged 0 and writes speed=1; the other writes speed=0.
  for (const bool qualifies : {true, false}) {
    UseSecondTable(qualifies ? AnyRegionQualifies() : NoRegionQualifies());
    TestBand24 in(6, 4, Gradient41);
    TestBand16 out(6, 4);
    ASSERT_EQ(Error_NoError, Effect(in, out));
  }
  const std::string text = ReadTextFile(statistics);
  // Each judgement: the job, the size, the three channels' region counts, and the decision.
  const std::string first = text.substr(0, text.find("speed=") + 9);
  EXPECT_EQ(0u, first.find("JobID=7\nSize=KG\nY r="));
  EXPECT_NE(std::string::npos, first.find("\nM r="));
  EXPECT_NE(std::string::npos, first.find("\nC r="));
  EXPECT_EQ("speed=1\n\n", first.substr(first.size() - 9));
  const std::string second = text.substr(first.size());
  EXPECT_EQ(0u, second.find("JobID=7\nSize=KG\n"));
  EXPECT_EQ("speed=0\n\n", second.substr(second.size() - 9));
}

TEST_F(Engine41EffectTest, AnUnreadableTableFailsTheEffect) {
  struct Case {
    const char* what;
    int16_t mode;
    const char** field;
  };
  // A null name fails the load just as an absent file does.
  const Case cases[] = {
      {"the ordinary mode's table", 257, &engine.effectCsvName1},
      {"the second pass's table", 260, &engine.effectCsvName4},
      {"no table named", 261, &engine.effectCsvName3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The field is restored after each case, so later cases and the fixture see their own files.
    const char* const saved = *c.field;
    *c.field = c.field == &engine.effectCsvName3 ? nullptr : "r85-test-absent.csv";
    piep.printMode = c.mode;
    TestBand24 in(6, 4, Gradient41);
    TestBand16 out(6, 4);
    EXPECT_EQ(Error_Something, Effect(in, out));
    *c.field = saved;
  }
}

// Second mode at the two-up size, so the effect passes through the fourth table.
TEST_F(Engine41EffectTest, MissingFlagsAndModeAreLeftOutAndMissingRecordsAreRefused) {
  piep.printMode = 260;
  TestBand24 in(6, 4, Gradient41);
  TestBand16 out(6, 4);
  // The caller that wants no flags and no mode back still gets the effect.
  ASSERT_EQ(Error_NoError, engine.DoImageEffect(&in.band, &out.band, &params, &piep, nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(AllAre(out, kLevel4));

  // One sample narrower than the input, so SameBandSize refuses it.
  TestBand16 smaller(5, 4);
  const int32_t refused[] = {
      engine.DoImageEffect(nullptr, &out.band, &params, &piep, nullptr, &printMode, &reverse, &skip),
      engine.DoImageEffect(&in.band, nullptr, &params, &piep, nullptr, &printMode, &reverse, &skip),
      engine.DoImageEffect(&in.band, &out.band, nullptr, &piep, nullptr, &printMode, &reverse, &skip),
      engine.DoImageEffect(&in.band, &out.band, &params, nullptr, nullptr, &printMode, &reverse, &skip),
      engine.DoImageEffect(&in.band, &smaller.band, &params, &piep, nullptr, &printMode, &reverse, &skip),
  };
  for (const int32_t result : refused) EXPECT_EQ(Error_FuncParamError, result);
  // Every refusal comes before any output is written, so the sentinels survive.
  EXPECT_EQ(-2, printMode);
  EXPECT_EQ(7, reverse);
  EXPECT_EQ(9, skip);
}

// The R85 engine reads the ordinary modes' table for the second mode as well.
TEST(EngineR85Effect, TheSecondModeReadsTheOrdinaryTable) {
  // The base R85 engine, with a second table that must go unread for mode 260.
  printctl::CDllFuncR85 engine;
  ProductTestFile first(".csv", ConstantTables(kLevel1).Text());
  ProductTestFile second(".csv", ConstantTables(kLevel2).Text());
  ProductTestFile third(".csv", ConstantTables(kLevel3).Text());
  engine.effectCsvName1 = first.name();
  engine.effectCsvName2 = second.name();
  engine.effectCsvName3 = third.name();
  // Mode 260 expects the first table's level and mode 261 the third's.
  for (const auto& [mode, level] : {std::pair<int16_t, int32_t>{257, kLevel1}, {260, kLevel1}, {261, kLevel3}}) {
    SCOPED_TRACE(mode);
    QXAImageEffectParams piep = DefaultEffect(104);
    piep.printMode = mode;
    // The 1218 height keeps this away from the two-up size.
    const QXAPrinterParams params = PrinterParams(214, 1864, 1218);
    TestBand24 in(6, 4, Gradient41);
    TestBand16 out(6, 4);
    int16_t modeOut = 0;
    ASSERT_EQ(Error_NoError, engine.DoImageEffect(&in.band, &out.band, &params, &piep, nullptr, &modeOut, nullptr,
                                                  nullptr));
    // One sample is enough, since every input level maps to the same value.
    EXPECT_EQ(static_cast<uint16_t>(level), out.At(2, 1, 0));
    EXPECT_EQ(mode, modeOut);
  }
  // Compares the strings, so the field must still name the second file after mode 260 ran.
  EXPECT_STREQ(second.name(), engine.effectCsvName2);  // the engine's own field is left as it was
}

}  // namespace
}  // namespace qx::testing
