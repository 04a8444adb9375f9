// A model-16 print handed over by the send-image-print exports of the second build: the core registers
// the job, gives it model 16's print data and starts model 16's thread.
#include <gtest/gtest.h>

#include "link/qxddat_section.h"
#include "pelvant.h"
#include "second/model16_second_test_fixture.h"

namespace qx::testing {
namespace {

// Whole sheets take real time to send: the clock runs slower, so that the ports' bounds outlast them.
class Model16SendImagePrintTest : public Model16SecondTest {
 protected:
  Model16SendImagePrintTest() : Model16SecondTest(10) {}
};

TEST_F(Model16SendImagePrintTest, BothExportsPrintOnModel16ThroughItsThread) {
  constexpr int16_t kHeight = 1868;
  const QXDIDinfo record = AddPrinter16([](sim::Printer16State& s) {
    s.lifeCounter = 100;
    s.printTimeMs = 500;
  });
  ASSERT_GE(record.usbNo, 0);
  CallerBand image(kWidth16, kHeight, kWidth16 * 3);
  const QXAPrinterParams params = Params16(kWidth16, kHeight);
  const QXAImageEffectParams effect = Effect16();
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "QXUASendImagePrint2" : "QXUASendImagePrint");
    Completions::Clear();
    const int32_t result =
        second ? QXUASendImagePrint2(&params, &image.band, &effect, 0, 1, &Completions::Callback, 7, &record)
               : QXUASendImagePrint(&params, &image.band, &effect, 0, &Completions::Callback, 7, &record);
    ASSERT_EQ(0, result);
    const CompletedJob done = Completed16();
    EXPECT_EQ(0, done.errCode);
    EXPECT_EQ(1, done.copyNumber);
    EXPECT_EQ(7, done.jobId);
    EXPECT_EQ(record.usbNo, done.usbNo);
    ASSERT_EQ(second ? 2u : 1u, family16->prints().size());
    EXPECT_TRUE(family16->prints().back().printed);
    for (const printctl::JobInfo& info : printctl::GetQxddat()->JobInfoTable[record.usbNo]) {
      EXPECT_EQ(-1, info.jobNo);
    }
  }
}

}  // namespace
}  // namespace qx::testing
