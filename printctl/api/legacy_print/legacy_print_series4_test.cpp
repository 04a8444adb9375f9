// Prints on series 4 (printer 5 of the oldest series) through QXUASendImagePrint: the page set up
// from the job's record, and a sharpened page turned by the library rather than by the printer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "sim/oldest/family_oldest.h"

namespace qx::testing {
namespace {

struct PlaneHeader {
  int32_t left, top, width, height;
};

class Series4PrintTest : public LegacyPrintTest {
 protected:
  void SetUp() override {
    LegacyPrintTest::SetUp();
    printer = std::make_shared<sim::FamilyOldest>(5);
    printer->Update([](sim::OldestPrinterState& s) { s.stageMs = 20; });
    ASSERT_TRUE(AddPrinter("OL0005", 5, printer));
    if constexpr (kSearchListsOlderSeries) {
      for (const QXDIDinfo& record : Search().records) {
        if (record.printerID == 5) printerInfo = record;
      }
    } else {
      printerInfo = Registered("OL0005", 5);
    }
    ASSERT_EQ(5, printerInfo.printerID);
  }
  // The first plane's header and the turn flag of the page set-up, as the printer got them.
  std::vector<PlaneHeader> PlaneHeaders(bool* turned) const {
    std::vector<PlaneHeader> headers;
    for (const std::vector<uint8_t>& t : Function("OL0005")->bulkOutTransfers()) {
      if (t.size() < 11 || t[0] != 0x1B || t[1] != 'Z') continue;
      if (t[2] == 'F') *turned = (t[3] & 0x40) != 0;
      const auto be16 = [&](size_t at) { return int32_t(t[at] << 8 | t[at + 1]); };
      if (t[2] == '1') headers.push_back({be16(3), be16(5), be16(7), be16(9)});
    }
    return headers;
  }

  std::shared_ptr<sim::FamilyOldest> printer;
  QXDIDinfo printerInfo{};
};

TEST_F(Series4PrintTest, ASharpenedPageIsTurnedHereAndABandPastThePageIsCutToIt) {
  struct Case {
    const char* what;
    int32_t sidePrint;
    int16_t lineLevel;
    int32_t bandLeft, bandWidth;
    PlaneHeader sent;  // left, top, width, height of the plane as the printer gets it
    bool printerTurns;
  } cases[] = {
      {"plain page", 0, -1, 0, 32, {0, 0, 32, 20}, false},
      {"the printer turns an unsharpened page", 1, -1, 0, 32, {0, 0, 20, 32}, true},
      // Turned here: the page's rows become its columns, its right edge its top.
      {"sharpened page turned here", 1, 0, 0, 32, {0, 0, 20, 32}, false},
      {"band past the page's side", 1, 0, 8, 32, {0, 0, 20, 24}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Completions::Clear();
    Function("OL0005")->ClearRecord();
    QXAPrinterParams setP = PrinterParams(100, 32, 20);
    setP.sidePrint = static_cast<int16_t>(c.sidePrint);
    QXAImageEffectParams piep = DefaultEffect(101);
    piep.linesharpness = c.lineLevel;
    CallerBand image(c.bandWidth, 20, c.bandWidth * 3, c.bandLeft, 0);
    ASSERT_EQ(Error_NoError, Print(setP, image.band, &piep, 6, printerInfo));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    const CompletedJob final = FinalCall();
    EXPECT_EQ(0, final.errCode);
    EXPECT_EQ(0, final.printFlag);
    EXPECT_EQ(6, final.jobId);
    bool turned = false;
    const std::vector<PlaneHeader> headers = PlaneHeaders(&turned);
    ASSERT_EQ(1u, headers.size());
    EXPECT_EQ(c.printerTurns, turned);
    EXPECT_EQ(c.sent.left, headers[0].left);
    EXPECT_EQ(c.sent.top, headers[0].top);
    EXPECT_EQ(c.sent.width, headers[0].width);
    EXPECT_EQ(c.sent.height, headers[0].height);
    ExpectNothingRegistered(printerInfo.usbNo);
  }
  EXPECT_EQ(4u, printer->pages().size());
}

}  // namespace
}  // namespace qx::testing
