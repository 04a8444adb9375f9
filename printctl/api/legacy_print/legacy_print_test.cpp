// Prints of the older series through QXUASendImagePrint, one for each kind of print thread, as the
// simulated printers take them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "files.h"

namespace qx::testing {
namespace {

constexpr uint8_t kDepth8 = 0x00;
constexpr uint8_t kDepth16 = 0x10;

TEST_F(LegacyPrintTest, EachThreadPrintsItsSeriesPageAndReportsEverySheet) {
  struct Case {
    const char* serial;
    uint16_t productId;
    int16_t model;
    uint8_t depth;     // 24-bit path: 8-bit planes; 12-bit path: 16-bit planes
    bool onCanvas;     // the page is the print size, whatever the band
    uint8_t printOut;  // the model's print-out letter
  } cases[] = {
      {"TA0014", 0x0014, 14, kDepth8, false, 'M'},     // series 5
      {"TB0019", 0x0019, 19, kDepth8, false, 'Q'},     // series 8, its own thread
      {"TC0170", 0x0170, 170, kDepth16, true, 'N'},    // series 10
      {"TD0180", 0x0180, 180, kDepth16, true, 'N'},    // series 12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, c.productId, c.model);
    QXAPrinterParams setP = PrinterParams(100, 64, 40);
    setP.flags1 = 0x01;
    setP.printCount = 3;
    CallerBand image(48, 30, 48 * 3, 8, 4);
    ASSERT_EQ(Error_NoError, Print(setP, image.band, nullptr, 77, printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());

    const std::vector<CompletedJob> calls = Completions::Jobs();
    const CompletedJob final = calls.back();
    EXPECT_EQ(0, final.errCode);
    EXPECT_EQ(0, final.printFlag);
    EXPECT_EQ(printer.usbNo, final.usbNo);
    EXPECT_EQ(77, final.jobId);
    EXPECT_EQ(3, final.copyNumber);
    // The progress calls before it count the sheets up, each with the slot and the caller's number.
    EXPECT_GE(calls.size(), 2u);
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
      EXPECT_EQ(0, calls[i].errCode);
      EXPECT_EQ(77, calls[i].jobId);
      EXPECT_EQ(printer.usbNo, calls[i].usbNo);
      EXPECT_LT(calls[i].copyNumber, 3);
      if (i > 0) EXPECT_GT(calls[i].copyNumber, calls[i - 1].copyNumber);
    }
    ExpectNothingRegistered(printer.usbNo);

    const sim::Print4kRecord record = Family(static_cast<size_t>(&c - cases))->printRecord();
    ASSERT_EQ(1u, record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
    const sim::ReceivedPrint4k& print = record.prints[0];
    EXPECT_EQ(c.printOut, print.printOut);
    EXPECT_EQ(3, print.copies);
    EXPECT_EQ(3, print.sheetsPrinted);
    ASSERT_EQ(3u, print.planes.size());
    EXPECT_EQ(c.depth, print.planes[0].depth);
    EXPECT_EQ(c.onCanvas ? 64 : 48, print.planes[0].width);
    EXPECT_EQ(c.onCanvas ? 40 : 30, print.planes[0].height);
    ASSERT_EQ(1u, print.files.size());
    EXPECT_TRUE(plat::FileExists(print.files[0]));
  }
}

}  // namespace
}  // namespace qx::testing
