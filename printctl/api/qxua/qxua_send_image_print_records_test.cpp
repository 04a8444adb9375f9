// QXUASendImagePrint with records a caller of an older header hands in, and with print sizes the
// printer cannot print: a clear result, never a crash or a job of absurd size.
#include <gtest/gtest.h>

#include "api/printer_search_test_fixture.h"
#include "engines/engine_test_support.h"
#include "engines/guarded_record_test_support.h"
#include "engines/print_job_test_support.h"

namespace qx::testing {
namespace {

class SendImagePrintRecordsTest : public PrinterSearchTest {
 protected:
  void SetUp() override {
    PrinterSearchTest::SetUp();
    Completions::Clear();
    ASSERT_TRUE(Add23("S23001", 2100));
    Listing found = Search();
    ASSERT_EQ(Error_NoError, found.result);
    ASSERT_EQ(1u, found.records.size());
    printer = found.records[0];
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd());
    PrinterSearchTest::TearDown();
  }

  QXDIDinfo printer{};
};

// The records of the first versions end at an unreadable page; the job is printed from them.
TEST_F(SendImagePrintRecordsTest, RecordsOfTheFirstVersionsPrint) {
  GuardedRecord printGuard, effectGuard;
  ASSERT_TRUE(printGuard.ready() && effectGuard.ready());
  CallerBand image(40, 20, 120);
  const QXAPrinterParams* setP = printGuard.Place(PrinterParams(100, 40, 20), kPrinterParamsVersions[0].end);
  const QXAImageEffectParams* piep = effectGuard.Place(DefaultEffect(100), kImageEffectParamsVersions[0].end);
  ASSERT_EQ(Error_NoError, QXUASendImagePrint(setP, &image.band, piep, 0, &Completions::Callback, 3, &printer));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(Error_NoError, Completions::Jobs().at(0).errCode);
  EXPECT_EQ(3, Completions::Jobs().at(0).jobId);
}

// A size beyond the largest sheet, or of no pixels, is refused as a bad argument before a buffer of
// that size exists; the largest sheet itself prints.
TEST_F(SendImagePrintRecordsTest, PrintSizesThePrinterCannotPrintAreRefused) {
  CallerBand image(2, 2, 8);
  const struct {
    int16_t width, height;
  } refused[] = {{32766, 32766}, {1866, 2730}, {1864, 2732}, {0, 0}, {0, 20}, {40, 0}};
  for (const auto& c : refused) {
    const QXAPrinterParams setP = PrinterParams(100, c.width, c.height);
    EXPECT_EQ(Error_FuncParamError, QXUASendImagePrint(&setP, &image.band, nullptr, 0, &Completions::Callback, 1,
                                                       &printer))
        << c.width << " x " << c.height;
  }
  EXPECT_EQ(0, printctl::GetQxddat()->PrintJobTable[printer.usbNo].registered);
  EXPECT_TRUE(Completions::Jobs().empty());

  const QXAPrinterParams largest = PrinterParams(100, 1864, 2730);
  ASSERT_EQ(Error_NoError, QXUASendImagePrint(&largest, &image.band, nullptr, 0, &Completions::Callback, 2, &printer));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(Error_NoError, Completions::Jobs().at(0).errCode);
}

}  // namespace
}  // namespace qx::testing
