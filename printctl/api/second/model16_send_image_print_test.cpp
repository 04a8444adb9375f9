// Model 16 through the second build's exports: a print handed over by the send-image-print exports
// (the core registers the job, gives it model 16's print data and starts model 16's thread), and the
// queries its engine answers or its series does not offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/page_memory_test_support.h"
#include "link/qxddat_section.h"
#include "pelvant.h"
#include "engines/second/model16_second_test_fixture.h"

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

// Both exports take any page: a band of up to the plane's width is centred in it, whatever the sheet
// tables hold; a wider page's job ends with 1000 where the band would be sent, and no page of its
// size is made.
TEST_F(Model16SendImagePrintTest, APageUpToThePlanePrintsCentredAndAWiderOnesJobEndsWith1000) {
  constexpr int32_t kPlane = 2560;
  const QXDIDinfo record = AddPrinter16([](sim::Printer16State& s) { s.printTimeMs = 200; });
  ASSERT_GE(record.usbNo, 0);
  const QXAImageEffectParams effect = Effect16();
  const struct {
    const char* what;
    int16_t width, height;
    int32_t bandWidth, bandRows;  // the caller's band at the page's top left
    bool secondExport;
    int32_t jobResult;
  } cases[] = {
      {"wider than its sheets", 2500, 100, 2500, 100, false, Error_NoError},
      {"longer than its sheets", 20, 7274, 20, 7274, true, Error_NoError},
      {"as wide as the plane", 2560, 8, 2560, 8, true, Error_NoError},
      {"past the plane", 2562, 20, 8, 8, false, 1000},
      {"a page that could be made", 20000, 20000, 8, 8, true, 1000},
      {"absurd", 32766, 32766, 8, 8, false, 1000},
  };
  size_t printed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CallerBand image(c.bandWidth, c.bandRows, c.bandWidth * 3);
    const QXAPrinterParams params = Params16(c.width, c.height);
    const size_t calls = Completions::Jobs().size();
    const PageMemoryWatch memory;
    const int32_t result =
        c.secondExport ? QXUASendImagePrint2(&params, &image.band, &effect, 0, 1, &Completions::Callback, 1, &record)
                       : QXUASendImagePrint(&params, &image.band, &effect, 0, &Completions::Callback, 1, &record);
    ASSERT_EQ(Error_NoError, result);
    const CompletedJob done = Completed16(calls + 1);
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(c.jobResult, done.errCode);
    EXPECT_EQ(0, done.printFlag);
    for (const printctl::JobInfo& info : printctl::GetQxddat()->JobInfoTable[record.usbNo]) {
      EXPECT_EQ(-1, info.jobNo);
    }
    const std::vector<sim::ReceivedPrint16> prints = family16->prints();
    if (c.jobResult != Error_NoError) {
      EXPECT_TRUE(memory.NoLargeBuffer()) << memory.PeakRiseBytes() << " bytes more at the peak";
      EXPECT_EQ(printed, prints.size()) << "nothing of the page reaches the printer";
      continue;
    }
    ASSERT_EQ(++printed, prints.size());
    ASSERT_EQ(3u, prints.back().planes.size());
    // Plane row k is band row k (the band is bottom-up); blue, green, red in planes 0, 1, 2.
    const int32_t first = (kPlane - c.width) / 2;
    int32_t wrong = 0;
    for (int32_t p = 0; p < 3; ++p) {
      const sim::Plane16& plane = prints.back().planes[p];
      ASSERT_EQ(static_cast<uint32_t>(c.height), plane.height);
      for (int32_t k = 0; k < c.height; ++k) {
        for (int32_t column = 0; column < kPlane; ++column) {
          const int32_t x = column - first;
          const uint8_t expected =
              x >= 0 && x < c.width ? image.pixels[static_cast<size_t>(k) * c.bandWidth * 3 + x * 3 + p] : 0xFF;
          wrong += plane.samples[static_cast<size_t>(k) * kPlane + column] != expected;
        }
      }
    }
    EXPECT_EQ(0, wrong) << "samples off the band centred at column " << first;
  }
  EXPECT_TRUE(family16->refusals().empty());
}

// Model 16's queries at the tests' own clock.
class Model16QueryExportsTest : public Model16SecondTest {};

TEST_F(Model16QueryExportsTest, TheQueryExportsReachModel16sEngineOrAreNotOffered) {
  const QXDIDinfo record = AddPrinter16([](sim::Printer16State& s) { s.sheetsLeft = 37; });
  ASSERT_GE(record.usbNo, 0);
  QXDStatusInfo status{};
  EXPECT_EQ(Error_NoError, QXU4CheckPrinter(&status, &record));
  QX4PaperRemain remain{};
  EXPECT_EQ(Error_NoError, QXU4CheckPaperRemain(&remain, &record));
  EXPECT_EQ(37, remain.restSheet);
  QX4MediaInfo media{};
  EXPECT_EQ(Error_NoError, QXU4GetMediaType(&media, &record));
  EXPECT_FALSE(device16->bulkOutTransfers().empty());

  // What series 12 does not offer is refused before anything is sent.
  device16->ClearRecord();
  int32_t count = 0;
  QX4FWInfo firmware{};
  uint8_t history[QX4_ERROR_HISTORY_SIZE] = {};
  uint8_t inkSkip[QX4_INK_SKIP_SIZE] = {};
  const struct {
    const char* name;
    int32_t result;
  } notOffered[] = {
      {"QXU4GetTotalPrintCount", QXU4GetTotalPrintCount(&count, &record)},
      {"QXU4GetFWInfo", QXU4GetFWInfo(&firmware, &record)},
      {"QXU4GetErrorHistory", QXU4GetErrorHistory(history, &record)},
      {"QXU3PrintOutorClear", QXU3PrintOutorClear(1, &record)},
      {"QXU4CheckInkSkip", QXU4CheckInkSkip(inkSkip, &record)},
      {"QXU4InkSkip", QXU4InkSkip(&record)},
      {"QXU4PreHeat", QXU4PreHeat(&record)},
  };
  for (const auto& c : notOffered) EXPECT_EQ(Error_NotSupported, c.result) << c.name;
  EXPECT_TRUE(device16->bulkOutTransfers().empty());
}

}  // namespace
}  // namespace qx::testing
