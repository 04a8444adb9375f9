// QXUASendImagePrint's older-series road with records of the first versions, as a caller of an
// older header hands them in: each ends at an unreadable page, and the job is printed from them.
#include <gtest/gtest.h>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "engines/guarded_record_test_support.h"

namespace qx::testing {
namespace {

class OlderRoadVersionedRecordsTest : public LegacyPrintTest {};

TEST_F(OlderRoadVersionedRecordsTest, RecordsOfTheFirstVersionsPrint) {
  struct Case {
    InBuilds builds;
    const char* serial;
    int16_t model;
  };
  const Case cases[] = {
      {InBuilds::kBoth, "VA0180", kOvercoatModel},  // matte and multipanel rules
      {InBuilds::kBoth, "VB0170", kSeries10Model},  // the page canvas
      {InBuilds::kBoth, "VC0014", 14},              // series 5, 24-bit
      {InBuilds::kSecond, "VD0016", 16},            // series 6
  };
  for (const Case& c : cases) {
    if (!HoldsInThisBuild(c.builds)) continue;
    SCOPED_TRACE(c.serial);
    const QXDIDinfo printer = Printer(c.serial, ProductIdOf(c.model), c.model);
    Completions::Clear();
    GuardedRecord printGuard, effectGuard;
    ASSERT_TRUE(printGuard.ready() && effectGuard.ready());
    CallerBand image(32, 20, 32 * 3);
    const QXAPrinterParams* setP = printGuard.Place(PrinterParams(100, 32, 20), kPrinterParamsVersions[0].end);
    const QXAImageEffectParams* piep = effectGuard.Place(DefaultEffect(100), kImageEffectParamsVersions[0].end);
    ASSERT_EQ(Error_NoError, Print(*setP, image.band, piep, 4, printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(Error_NoError, FinalCall().errCode);
    EXPECT_EQ(4, FinalCall().jobId);
  }
}

}  // namespace
}  // namespace qx::testing
