// QXUASendImagePrint with pages beyond the printer's sheets on model 16's engine, which puts the band on
// a page of its own: what prints is printed, and a page no job can send ends its job as the send would,
// with no buffer of its size made. (The 12-bit printers' canvas: legacy_print_page_bounds_test.cpp.)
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

}  // namespace
}  // namespace qx::testing
