// QXUASendImagePrint with pages beyond the printer's sheets, on the roads that put the band on a page
// of its own: model 16's engine and the 12-bit printers' canvas. What prints is printed; a page no
// job can send ends its job as the send would; a page no buffer could hold is answered as memory
// that ran out. None of them has a buffer of its size made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "engines/model16/dll_func16.h"
#include "engines/page_memory_test_support.h"
#include "link/qxddat_section.h"
#include "sim/model16/family16.h"

namespace qx::testing {
namespace {

constexpr int32_t kPlane16 = 2560;

class SendImagePrintPageBoundsTest : public LegacyPrintTest {
 protected:
  QXDIDinfo Printer16() {
    family16_ = std::make_shared<sim::Family16>(sim::Printer16State{});
    sim::DeviceSpec spec;
    spec.serial = "PB0016";
    spec.functions.push_back(sim::MakeFunctionSpec16(family16_));
    EXPECT_TRUE(simulator().AddDevice(std::move(spec)));
    for (const QXDIDinfo& record : Search().records) {
      if (record.printerID == printctl::CDllFunc16::kPrinterID) return record;
    }
    ADD_FAILURE() << "model 16 not listed";
    return {};
  }
  bool Logged(const std::string& prefix) const {
    for (const std::string& line : LogMessages()) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  std::shared_ptr<sim::Family16> family16_;
};

// Model 16 centres a band of up to its plane's width in the plane, whatever its sheet tables hold. A
// wider page is taken, and its job ends with 1000 where the band would be sent.
TEST_F(SendImagePrintPageBoundsTest, Model16PrintsUpToItsPlaneAndEndsTheJobOfAWiderPage) {
  const QXDIDinfo model16 = Printer16();
  ASSERT_EQ(printctl::CDllFunc16::kPrinterID, model16.printerID);
  struct Case {
    const char* what;
    int16_t width, height;
    int32_t bandWidth, bandRows;  // the caller's band at the page's top left
    int32_t jobResult;
  };
  const Case cases[] = {
      {"wider than its sheets", 2500, 100, 2500, 100, Error_NoError},
      {"longer than its sheets", 20, 7538, 20, 7538, Error_NoError},
      {"as wide as the plane", 2560, 8, 2560, 8, Error_NoError},
      {"past the plane", 2562, 20, 8, 8, 1000},
      {"a page that could be made", 20000, 20000, 8, 8, 1000},
      {"absurd", 32766, 32766, 8, 8, 1000},
  };
  size_t printed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    CallerBand image(c.bandWidth, c.bandRows, c.bandWidth * 3);
    const QXAPrinterParams setP = PrinterParams(210, c.width, c.height);
    const size_t calls = Completions::Jobs().size();
    const PageMemoryWatch memory;
    ASSERT_EQ(Error_NoError, Print(setP, image.band, nullptr, 1, model16));
    ASSERT_TRUE(Completions::WaitFor(calls + 1));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(c.jobResult, FinalCall().errCode);
    EXPECT_EQ(0, FinalCall().printFlag);
    EXPECT_EQ(0, printctl::GetQxddat()->PrintJobTable[model16.usbNo].registered);
    const std::vector<sim::ReceivedPrint16> prints = family16_->prints();
    if (c.jobResult != Error_NoError) {
      EXPECT_TRUE(memory.NoLargeBuffer()) << memory.PeakRiseBytes() << " bytes more at the peak";
      EXPECT_TRUE(Logged("[T]CDllFunc16::PrintThreadA Error : DoDataTransferProc SendImage NG"));
      EXPECT_EQ(printed, prints.size()) << "nothing of the page reaches the printer";
      continue;
    }
    ASSERT_EQ(++printed, prints.size());
    const sim::ReceivedPrint16& print = prints.back();
    ASSERT_EQ(3u, print.planes.size());
    // Plane row k is band row k (the band is bottom-up); blue, green, red in planes 0, 1, 2.
    const int32_t first = (kPlane16 - c.width) / 2;
    int32_t wrong = 0;
    for (int32_t p = 0; p < 3; ++p) {
      const sim::Plane16& plane = print.planes[p];
      ASSERT_EQ(static_cast<uint32_t>(c.height), plane.height);
      for (int32_t k = 0; k < c.height; ++k) {
        for (int32_t column = 0; column < kPlane16; ++column) {
          const int32_t x = column - first;
          const uint8_t expected =
              x >= 0 && x < c.width ? image.pixels[static_cast<size_t>(k) * c.bandWidth * 3 + x * 3 + p] : 0xFF;
          wrong += plane.samples[static_cast<size_t>(k) * kPlane16 + column] != expected;
        }
      }
    }
    EXPECT_EQ(0, wrong) << "samples off the band centred at column " << first;
  }
  EXPECT_TRUE(family16_->refusals().empty());
}

// The 12-bit printers print any page their buffers can hold. A page whose canvas would pass the
// largest block is answered at once as memory that ran out; one whose canvas fits but whose 16-bit
// samples do not ends its job with 202 where those would be made, and neither is made.
TEST_F(SendImagePrintPageBoundsTest, The12BitPrintersPrintEveryPageTheirBuffersHold) {
  const QXDIDinfo series10 = Printer("PB0170", 0x0170, 170);
  const QXDIDinfo series12 = Printer("PB0180", 0x0180, 180);
  struct Case {
    const char* what;
    const QXDIDinfo* printer;
    size_t family;
    int16_t width, height;
    int32_t result, jobResult;
    const char* line;
  };
  const Case cases[] = {
      {"series 12, wider than the panel page", &series12, 1, 1870, 20, Error_NoError, Error_NoError, nullptr},
      {"series 10, longer than the panel page", &series10, 0, 20, 5450, Error_NoError, Error_NoError, nullptr},
      {"series 12, samples past the largest block", &series12, 1, 20000, 20000, Error_NoError, Error_MemAllocError,
       "[T]thread_QXA4Print Error : CreateWMAMBuf NG"},
      {"series 10, absurd", &series10, 0, 32766, 32766, Error_MemAllocError, 0,
       "[T]SendImagePrintA Error : SetBandImagePaperSize NG"},
      {"series 12, absurd", &series12, 1, 32766, 32766, Error_MemAllocError, 0,
       "[T]SendImagePrintA Error : SetBandImagePaperSize NG"},
  };
  CallerBand image(8, 8, 8 * 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    const size_t printsBefore = Family(c.family)->printRecord().prints.size();
    const QXAPrinterParams setP = PrinterParams(210, c.width, c.height);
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
