// QXUASendImagePrint with records a caller of an older header hands in, and with print sizes the
// printer cannot print: a clear result, never a crash or a page of absurd size.
#include <gtest/gtest.h>

#include "api/printer_search_test_fixture.h"
#include "api/qxua/listed_printer23_test_support.h"
#include "engines/engine_test_support.h"
#include "engines/guarded_record_test_support.h"
#include "engines/page_memory_test_support.h"
#include "engines/print_job_test_support.h"

namespace qx::testing {
namespace {

class SendImagePrintRecordsTest : public PrinterSearchTest {
 protected:
  void SetUp() override {
    PrinterSearchTest::SetUp();
    Completions::Clear();
    family = Add23("S23001", kListedPrinter23);
    ASSERT_TRUE(family);
    Listing found = Search();
    ASSERT_EQ(Error_NoError, found.result);
    ASSERT_EQ(1u, found.records.size());
    printer = found.records[0];
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd());
    PrinterSearchTest::TearDown();
  }

  std::shared_ptr<sim::Family23> family;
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

// A size is the printer's to refuse: one it cannot print ends the call with its 1008, before the page
// is made and with no job registered; a printer that takes any size prints one beyond the largest
// sheet, and a page that no 32-bit process could hold answers 202 without the attempt. A page of no
// pixels cannot be made.
TEST_F(SendImagePrintRecordsTest, PrintSizesAreThePrintersToRefuse) {
  const struct {
    const char* what;
    int16_t width, height;
    bool sheetsOnly;  // the printer takes only its sheets, not any size
    int32_t result;
    int32_t jobResult;  // of the job the call submitted
  } cases[] = {
      {"wider than the sheet", 1866, 2730, true, 1008, 0},
      {"longer than the sheet", 1864, 2732, true, 1008, 0},
      {"absurd", 32766, 32766, true, 1008, 0},
      {"the largest sheet", 1864, 2730, true, Error_NoError, Error_NoError},
      {"beyond the largest sheet, taken", 1866, 2732, false, Error_NoError, Error_NoError},
      {"absurd, taken", 32766, 32766, false, Error_MemAllocError, 0},
      {"no pixels", 0, 0, false, Error_FuncParamError, 0},
      {"no columns", 0, 20, false, Error_FuncParamError, 0},
      {"no rows", 40, 0, false, Error_FuncParamError, 0},
  };
  CallerBand image(2, 2, 8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    family->Update([&](sim::Printer23Config& config) {
      config.deck(1).printableSizes.clear();
      if (c.sheetsOnly) config.deck(1).printableSizes = {{1864, 2730}, {1864, 2422}};
    });
    const QXAPrinterParams setP = PrinterParams(100, c.width, c.height);
    const size_t jobs = Completions::Jobs().size();
    const PageMemoryWatch memory;
    EXPECT_EQ(c.result, QXUASendImagePrint(&setP, &image.band, nullptr, 0, &Completions::Callback, 1, &printer));
    if (c.result != Error_NoError) {
      EXPECT_TRUE(memory.NoLargeBuffer()) << memory.PeakRiseBytes() << " bytes more at the peak";
      EXPECT_EQ(0, printctl::GetQxddat()->PrintJobTable[printer.usbNo].registered);
      continue;
    }
    ASSERT_TRUE(Completions::WaitFor(jobs + 1));
    EXPECT_EQ(c.jobResult, Completions::Jobs().back().errCode);
  }
}

}  // namespace
}  // namespace qx::testing
