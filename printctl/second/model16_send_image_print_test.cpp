// Model 16 through the second build's exports: a print handed over by the send-image-print exports
// (the core registers the job, gives it model 16's print data and starts model 16's thread), and the
// queries its engine answers or its series does not offer.
#include <gtest/gtest.h>

#include <string>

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

// A page wider or longer than the largest of model 16's sheets is refused before its canvas is made.
TEST_F(Model16SecondTest, APageBeyondTheLargestSheetIsRefused) {
  const QXDIDinfo record = AddPrinter16();
  ASSERT_GE(record.usbNo, 0);
  CallerBand image(8, 8, 8 * 3);
  const QXAImageEffectParams effect = Effect16();
  const struct {
    int16_t width, height;
  } cases[] = {{32766, 32766}, {2450, 20}, {20, 7274}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const QXAPrinterParams params = Params16(c.width, c.height);
    EXPECT_EQ(Error_FuncParamError,
              QXUASendImagePrint(&params, &image.band, &effect, 0, &Completions::Callback, 1, &record));
    EXPECT_EQ(Error_FuncParamError,
              QXUASendImagePrint2(&params, &image.band, &effect, 0, 1, &Completions::Callback, 1, &record));
    for (const printctl::JobInfo& info : printctl::GetQxddat()->JobInfoTable[record.usbNo]) {
      EXPECT_EQ(-1, info.jobNo);
    }
  }
  EXPECT_TRUE(family16->prints().empty());
}

TEST_F(Model16SecondTest, TheQueryExportsReachModel16sEngineOrAreNotOffered) {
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
