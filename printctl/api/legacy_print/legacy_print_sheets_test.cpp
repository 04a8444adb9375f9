// What the older series' prints put on the sheet: the page around the caller's band, the matte
// plane of a matte or multipanel page, and how a job ends when its printer fails or never gets ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "link/section_holders.h"

namespace qx::testing {
namespace {

const printctl::PrinterInfo kMatteMedia{0x81, printctl::kMatteCodeBit | printctl::kMultipanelCodeBit, 64, 0, 0};

uint16_t SampleAt(const sim::Plane4k& plane, int x, int y) { return plane.samples.at(size_t(y) * plane.width + x); }

TEST_F(LegacyPrintTest, TheTwelveBitPageIsWhiteAroundTheBandAndTheBandStandsWhereItWasPlaced) {
  const QXDIDinfo printer = Printer("SA0170", ProductIdOf(kSeries10Model), kSeries10Model);
  // A black band 20 x 10 at (8, 4) on a 40 x 24 page; bottom-up rows, as a bitmap has them.
  CallerBand image(20, 10, 20 * 3, 8, 4);
  std::fill(image.pixels.begin(), image.pixels.end(), 0);
  ASSERT_EQ(Error_NoError, Print(PrinterParams(100, 40, 24), image.band, nullptr, 3, printer));
  ASSERT_TRUE(Completions::WaitFor(1));
  ASSERT_TRUE(JobThreadsEnd());
  ASSERT_EQ(0, FinalCall().errCode);
  const sim::Print4kRecord record = Family()->printRecord();
  ASSERT_EQ(1u, record.prints.size());
  for (const sim::Plane4k& plane : record.prints[0].planes) {
    ASSERT_EQ(40, plane.width);
    ASSERT_EQ(24, plane.height);
    // The canvas takes far less ink than the band; left of column 8, above row 4 and below row 14
    // is canvas.
    const int canvas = SampleAt(plane, 1, 1);
    const int band = SampleAt(plane, 18, 9);
    EXPECT_GT(band, canvas + 1000);
    for (const auto& [x, y] : {std::pair{5, 9}, std::pair{18, 1}, std::pair{18, 20}, std::pair{35, 9}}) {
      EXPECT_NEAR(canvas, SampleAt(plane, x, y), 50) << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{10, 6}, std::pair{26, 12}}) {
      EXPECT_NEAR(band, SampleAt(plane, x, y), 400) << x << ", " << y;
    }
  }
}

TEST_F(LegacyPrintTest, AMattePageGetsItsMattePlaneAndTheMattePrintOut) {
  QXAPrinterParams panels = PrinterParams(printctl::BuildProfile::kMultipanelVersion, 64, 40);
  panels.flags1 = 0x800;
  panels.multipanel = 1;
  // Media that needs the printer's support, which its code gives.
  const printctl::PrinterInfo secondMatteMedia{0x02, printctl::kMatteCodeBit | printctl::kMultipanelCodeBit, 64, 0, 0};
  struct Case {
    InBuilds builds;
    const char* serial;
    const printctl::PrinterInfo* info;
    QXAPrinterParams setP;
    uint8_t printOut;                  // the over-coat model's matte print-out
    uint16_t matteWidth, matteHeight;  // the plane's size: the page's, or the panel matte's whole
  } cases[] = {
      {InBuilds::kFull, "SB0180", &kMatteMedia, PrinterParams(210, 64, 40), 'X', 64, 40},
      {InBuilds::kFull, "SC0180", &kMatteMedia, panels, 'X', 1868, 722},
      {InBuilds::kSecond, "SD0026", &secondMatteMedia, PrinterParams(100, 64, 40), 'V', 64, 40},
      {InBuilds::kSecond, "SE0026", &secondMatteMedia, panels, 'V', 1868, 722},
  };
  size_t family = 0;
  for (const Case& c : cases) {
    if (!HoldsInThisBuild(c.builds)) continue;
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, ProductIdOf(kOvercoatModel), kOvercoatModel);
    StoredInfo(printer.usbNo) = *c.info;
    QXAImageEffectParams matte = DefaultEffect(103);
    matte.overcoatMode = 258;
    CallerBand image(64, 40, 64 * 3);
    ASSERT_EQ(Error_NoError, Print(c.setP, image.band, &matte, 9, printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(0, FinalCall().errCode);
    const sim::Print4kRecord record = Family(family++)->printRecord();
    ASSERT_EQ(1u, record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
    const sim::ReceivedPrint4k& print = record.prints[0];
    EXPECT_EQ(c.printOut, print.printOut);
    ASSERT_TRUE(print.matte.has_value());
    EXPECT_EQ(kDepth16, print.matte->depth);
    EXPECT_EQ(c.matteWidth, print.matte->width);
    EXPECT_EQ(c.matteHeight, print.matte->height);
    EXPECT_TRUE(std::all_of(print.matte->samples.begin(), print.matte->samples.end(),
                            [](uint16_t s) { return s == 65535; }))
        << "the shipped matte is a full coat";
    EXPECT_EQ(2u, print.files.size()) << "the colour picture and the matte's";
    ExpectNothingRegistered(printer.usbNo);
  }
}

TEST_F(LegacyPrintTest, APrinterThatFailsOrIsNeverReadyEndsTheJobWithItsCode) {
  sim::Status4k failed;
  failed.statusCode = 0x2200;  // a printer error
  sim::Status4k busy;
  busy.statusCode = 0x0002;  // neither idle nor printing
  struct Case {
    const char* what;
    const char* serial;
    std::vector<sim::StatusPhase4k> script;
    int32_t result;
    int16_t printFlag;
    bool printedOut;
  } cases[] = {
      // Four status reads before the print-out find the printer well; then it fails.
      {"fails while printing", "SD0014", {{{}, 4, 0}, {failed, 0, 0}}, 1103, 1, true},
      {"fails before anything is sent", "SE0014", {{failed, 0, 0}}, 1103, 0, false},
      {"never ready", "SF0014", {{busy, 0, 0}}, Error_Printing_Busy, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, 0x0014, 14);
    Family(static_cast<size_t>(&c - cases))->SetStatusScript(c.script);
    // A sheet long enough for the print-end wait to see the printer fail on it.
    Family(static_cast<size_t>(&c - cases))->Update([](sim::Printer4kState& s) { s.print.sheetTimeMs = 20000; });
    CallerBand image(32, 20, 32 * 3);
    ClearLog();
    ASSERT_EQ(Error_NoError, Print(PrinterParams(100, 32, 20), image.band, nullptr, 4, printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    const CompletedJob final = FinalCall();
    EXPECT_EQ(c.result, final.errCode);
    EXPECT_EQ(c.printFlag, final.printFlag);
    EXPECT_EQ(4, final.jobId);
    EXPECT_EQ(printer.usbNo, final.usbNo);
    EXPECT_EQ(c.printedOut ? 1u : 0u, Family(static_cast<size_t>(&c - cases))->printRecord().receivedPrints);
    ExpectNothingRegistered(printer.usbNo);
    const std::vector<std::string> lines = LogMessages();
    char end[160];
    std::snprintf(end, sizeof end,
                  "[E]thread_QXA4Print << END << [usbNo:%d, printerID:14, nJid:4, dwErr:%d, isSentPrintCmd:%d, "
                  "nprinted:0]\r\n",
                  printer.usbNo, c.result, c.printFlag);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), std::string(end)));
  }
}

TEST_F(LegacyPrintTest, AFullMemoryOrTakenJobNumbersRefuseTheJobBeforeItIsSent) {
  struct Case {
    const char* what;
    const char* serial;
    uint16_t productId;
    int16_t model;
    uint8_t memoryFlags;  // 0xC0: both frames hold jobs that never end
    int32_t jobNumbers[2];  // the printer's job numbers other jobs hold, -1 free
    const char* line;       // series 5 writes why; series 8 writes nothing
  } cases[] = {
      {"memory full", "MA0014", 0x0014, 14, 0xC0, {-1, -1}, "[T]thread_QXA4Print Error : Memory NG [wms0:192]\r\n"},
      {"both job numbers taken", "MB0014", 0x0014, 14, 0x00, {3, 4},
       "[T]thread_QXA4Print Error : isJobNoUsed(JOBNO_ALL) NG\r\n"},
      {"series 8 with job number 1 taken", "MC0019", 0x0019, 19, 0x00, {3, -1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, c.productId, c.model);
    sim::Status4k status;
    status.memoryFlags = c.memoryFlags;
    Family(static_cast<size_t>(&c - cases))->SetStatus(status);
    int32_t(&numbers)[2] = printctl::GetQxddat()->JobNoTable[printer.usbNo];
    numbers[0] = c.jobNumbers[0];
    numbers[1] = c.jobNumbers[1];
    // Held as a living job's are.
    for (const int32_t n : c.jobNumbers) {
      if (n >= 0) printctl::HoldJobEntry(printctl::HolderKey(printctl::HolderTable::JobNo, printer.usbNo, n));
    }
    CallerBand image(32, 20, 32 * 3);
    ClearLog();
    ASSERT_EQ(Error_NoError, Print(PrinterParams(100, 32, 20), image.band, nullptr, 8, printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(Error_Printing_Busy, FinalCall().errCode);
    EXPECT_EQ(0, FinalCall().printFlag);
    const sim::Print4kRecord record = Family(static_cast<size_t>(&c - cases))->printRecord();
    EXPECT_EQ(0u, record.receivedPrints);
    EXPECT_TRUE(record.prints.empty());
    if (c.line != nullptr) {
      const std::vector<std::string> lines = LogMessages();
      EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.line));
    }
    // The other jobs' numbers stay theirs.
    EXPECT_EQ(c.jobNumbers[0], numbers[0]);
    EXPECT_EQ(c.jobNumbers[1], numbers[1]);
    numbers[0] = numbers[1] = -1;
    for (const int32_t n : c.jobNumbers) {
      if (n >= 0) printctl::ReleaseJobEntry(printctl::HolderKey(printctl::HolderTable::JobNo, printer.usbNo, n));
    }
    ExpectNothingRegistered(printer.usbNo);
  }
}

}  // namespace
}  // namespace qx::testing
