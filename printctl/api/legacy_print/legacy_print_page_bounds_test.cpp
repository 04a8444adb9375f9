// QXUASendImagePrint with pages beyond the 12-bit printers' sheets, on the canvas they put the band on.
#include <gtest/gtest.h>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "engines/page_memory_test_support.h"
#include "engines/print_data_list.h"

namespace qx::testing {
namespace {

// The 12-bit printers print any page their buffers can hold. A page whose canvas would pass the
// largest block is answered at once as memory that ran out; one whose canvas fits but whose 16-bit
// samples do not ends its job with 202 where those would be made, and neither is made.
TEST_F(LegacyPrintTest, The12BitPrintersPrintEveryPageTheirBuffersHold) {
  const QXDIDinfo series10 = Printer("PB0170", ProductIdOf(kSeries10Model), kSeries10Model);
  const QXDIDinfo overcoat = Printer("PB0180", ProductIdOf(kOvercoatModel), kOvercoatModel);
  struct Case {
    InBuilds builds;
    const char* what;
    const QXDIDinfo* printer;
    size_t family;
    int16_t width, height;
    int32_t result, jobResult;
    const char* line;
  };
  const Case cases[] = {
      {InBuilds::kBoth, "over-coat series, wider than the panel page", &overcoat, 1, 1870, 20, Error_NoError,
       Error_NoError, nullptr},
      {InBuilds::kBoth, "series 10, longer than the panel page", &series10, 0, 20, 5450, Error_NoError,
       Error_NoError, nullptr},
      {InBuilds::kBoth, "over-coat series, samples past the largest block", &overcoat, 1, 20000, 20000,
       Error_NoError, Error_MemAllocError, "[T]thread_QXA4Print Error : CreateWMAMBuf NG"},
      {InBuilds::kSecond, "series 10, samples past the largest block", &series10, 0, 20000, 20000, Error_NoError,
       Error_MemAllocError, "[T]thread_QXA4Print Error : CreateWMAMBuf NG"},
      {InBuilds::kBoth, "series 10, absurd", &series10, 0, 32766, 32766, Error_MemAllocError, 0,
       "[T]SendImagePrintA Error : SetBandImagePaperSize NG"},
      {InBuilds::kBoth, "over-coat series, absurd", &overcoat, 1, 32766, 32766, Error_MemAllocError, 0,
       "[T]SendImagePrintA Error : SetBandImagePaperSize NG"},
  };
  CallerBand image(8, 8, 8 * 3);
  for (const Case& c : cases) {
    if (!HoldsInThisBuild(c.builds)) continue;
    SCOPED_TRACE(c.what);
    ClearLog();
    const size_t printsBefore = Family(c.family)->printRecord().prints.size();
    const QXAPrinterParams setP = PrinterParams(printctl::BuildProfile::kMultipanelVersion, c.width, c.height);
    const size_t calls = Completions::Jobs().size();
    const PageMemoryWatch memory;
    ASSERT_EQ(c.result, Print(setP, image.band, nullptr, 2, *c.printer));
    if (c.result == Error_NoError) {
      ASSERT_TRUE(Completions::WaitFor(calls + 1));
      ASSERT_TRUE(JobThreadsEnd());
      EXPECT_EQ(c.jobResult, FinalCall().errCode);
    } else {
      EXPECT_EQ(calls, Completions::Jobs().size()) << "a page refused calls nothing back";
    }
    if (c.line != nullptr) {
      EXPECT_TRUE(memory.NoLargeBuffer()) << memory.PeakRiseBytes() << " bytes more at the peak";
      EXPECT_TRUE(Logged(c.line)) << c.line;
    }
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
    ExpectNothingRegistered(c.printer->usbNo);
    const sim::Print4kRecord record = Family(c.family)->printRecord();
    EXPECT_TRUE(record.refusals.empty());
    if (c.jobResult != Error_NoError || c.result != Error_NoError) {
      EXPECT_EQ(printsBefore, record.prints.size());
      continue;
    }
    ASSERT_EQ(printsBefore + 1, record.prints.size());
    ASSERT_FALSE(record.prints.back().planes.empty());
    EXPECT_EQ(c.width, record.prints.back().planes[0].width);
    EXPECT_EQ(c.height, record.prints.back().planes[0].height);
  }
}

}  // namespace
}  // namespace qx::testing
