// The rules an older-series job takes from its records and printer, as each build numbers them: the
// series-7 printer sharpened as in its fine mode, and the first record versions of a matte or
// multipanel page.
#include <gtest/gtest.h>

#include <cstdint>

#include "api/legacy_print/legacy_image12.h"
#include "api/legacy_print/legacy_image24.h"
#include "profile/build_profile.h"
#include "engines/engine_test_support.h"
#include "engines/print_data.h"

namespace qx::testing {
namespace {

using printctl::BuildProfile;

TEST(LegacyJobRulesTest, SeriesSevenSharpensItsFinePrinterAsInItsFineMode) {
  // Printer 18 is the second build's fine series-7 printer; the full build has none.
  const int16_t printer18Level = BuildProfile::kSeries7FinePrinterID == 18 ? 13 : 23;
  const struct {
    int16_t printerID;
    int16_t printMode;
    int16_t level;
  } cases[] = {{18, 0, printer18Level}, {17, 0, 23}, {17, 1, 13}, {18, 2, 13}};
  for (const auto& c : cases) {
    printctl::CPrintData job;
    job.idInfo.printerID = c.printerID;
    job.effectParamsA = DefaultEffect(100);
    job.effectParamsA.sharpness0 = 3;
    QX4PrinterParams params{};
    params.printMode = c.printMode;
    EXPECT_EQ(c.level, printctl::Steps24ForSeries(job, 7, params).level) << c.printerID << " mode " << c.printMode;
  }
}

TEST(LegacyJobRulesTest, MatteAndPanelsFromTheirFirstVersions) {
  constexpr uint32_t kMatte = BuildProfile::kMatteEffectVersion;
  constexpr uint32_t kPanels = BuildProfile::kMultipanelVersion;
  const struct {
    const char* what;
    uint32_t effectVer;
    int16_t overcoatMode;
    uint32_t paramsVer;
    uint32_t flags1;
    int16_t multipanel;
    bool matte;
    bool panels;
  } cases[] = {
      {"matte before its version", kMatte - 1, 258, 100, 0, 0, false, false},
      {"matte of its version", kMatte, 258, 100, 0, 0, true, false},
      {"another over-coat", 103, 257, 100, 0, 0, false, false},
      {"panels of their version", 103, 258, kPanels, 0x800, 1, true, true},
      {"panels before their version", 100, -1, kPanels - 1, 0x800, 1, false, false},
      {"no panels on the page", 100, -1, kPanels, 0x800, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    printctl::CPrintData job;
    job.effectParamsA = DefaultEffect(c.effectVer);
    job.effectParamsA.overcoatMode = c.overcoatMode;
    job.printerParamsA = PrinterParams(c.paramsVer, 1868, 722);
    job.printerParamsA.flags1 = c.flags1;
    job.printerParamsA.multipanel = c.multipanel;
    EXPECT_EQ(c.matte, printctl::IsMatteJob(job));
    EXPECT_EQ(c.panels, printctl::IsMultipanelJob(job));
  }
}

}  // namespace
}  // namespace qx::testing
