// Prints of the older series through QXUASendImagePrint, one for each kind of print thread, as the
// simulated printers take them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "platform/files.h"
#include "platform/sanitizer.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

constexpr uint8_t kDepth8 = 0x00;

// How long the print of the job ahead lasts when a job behind it on the printer must arrive while
// it prints: had the print ended, the printer job number of the job ahead, not yet given back, would
// refuse the job behind, so the print lasts well past that job's arrival on a loaded machine. The job
// behind opens the printer while the job ahead polls it for the print's end; where every poll takes
// long against the clock (the thread checker's build) those polls can fill its whole wait for the
// port (30 s), and there the print ends well within that wait.
constexpr uint32_t kPrintAheadMs = QX_THREAD_SANITIZER ? 15000 : 50000;

TEST_F(LegacyPrintTest, EachThreadPrintsItsSeriesPageAndReportsEverySheet) {
  struct Case {
    InBuilds builds;
    const char* serial;
    uint16_t productId;
    int16_t model;
    uint8_t depth;     // 24-bit path: 8-bit planes; 12-bit path: 16-bit planes
    bool onCanvas;     // the page is the print size, whatever the band
    uint8_t printOut;  // the model's print-out letter
  } cases[] = {
      {InBuilds::kBoth, "TA0014", 0x0014, 14, kDepth8, false, 'M'},     // series 5
      {InBuilds::kBoth, "TB0019", 0x0019, 19, kDepth8, false, 'Q'},     // series 8, its own thread
      {InBuilds::kFull, "TC0170", 0x0170, 170, kDepth16, true, 'N'},    // series 10
      {InBuilds::kFull, "TD0180", 0x0180, 180, kDepth16, true, 'N'},    // series 12
      {InBuilds::kSecond, "TE0016", 0x0016, 16, kDepth8, false, 'W'},   // series 6
      {InBuilds::kSecond, "TF0022", 0x0022, 22, kDepth16, true, 'L'},   // series 10
      {InBuilds::kSecond, "TG0026", 0x0026, 26, kDepth16, true, 'L'},   // series 13
  };
  size_t family = 0;
  for (const Case& c : cases) {
    if (!HoldsInThisBuild(c.builds)) continue;
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    // Sheets long enough (0.2 s real) for the print-end wait to see each one come out.
    const QXDIDinfo printer =
        Printer(c.serial, c.productId, c.model, [](sim::Printer4kState& s) { s.print.sheetTimeMs = 20000; });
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
      if (i > 0) {
        EXPECT_GT(calls[i].copyNumber, calls[i - 1].copyNumber);
      }
    }
    ExpectNothingRegistered(printer.usbNo);

    const sim::Print4kRecord record = Family(family++)->printRecord();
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

TEST_F(LegacyPrintTest, AJobWithoutACallbackPrintsAndWritesNoEndLine) {
  const QXDIDinfo printer = Printer("NC0014", 0x0014, 14);
  CallerBand image(32, 20, 32 * 3);
  const QXAPrinterParams setP = PrinterParams(100, 32, 20);
  ClearLog();
  ASSERT_EQ(Error_NoError, QXUASendImagePrint(&setP, &image.band, nullptr, 0, nullptr, 4, &printer));
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_EQ(1u, Family()->printRecord().receivedPrints);
  const std::vector<std::string> lines = LogMessages();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "[I]thread_QXA4Print >> START >>\r\n"));
  for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("thread_QXA4Print << END <<")) << line;
  ExpectNothingRegistered(printer.usbNo);
}

TEST_F(LegacyPrintTest, JobsOnOnePrinterPrintInTheOrderTheyCame) {
  // Series 5 and 6 hold two one-frame jobs at once; series 8 one job at a time; a job behind one of
  // both frames waits for it. The job ahead is gone at the build's own free status.
  QXAImageEffectParams twoFrameMode = DefaultEffect(103);
  twoFrameMode.overcoatMode = -1;
  twoFrameMode.printMode = 258;
  struct Case {
    InBuilds builds;
    const char* serial;
    uint16_t productId;
    int16_t model;
    const QXAImageEffectParams* firstEffect;
  } cases[] = {
      {InBuilds::kBoth, "JA0014", 0x0014, 14, nullptr},
      {InBuilds::kBoth, "JB0019", 0x0019, 19, nullptr},
      {InBuilds::kSecond, "JC0016", 0x0016, 16, nullptr},
      {InBuilds::kSecond, "JD0016", 0x0016, 16, &twoFrameMode},
  };
  size_t family = 0;
  for (const Case& c : cases) {
    if (!HoldsInThisBuild(c.builds)) continue;
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    // The second job reaches the printer while the first prints: a job number held with both frames
    // free would refuse it.
    constexpr int16_t kCopies = 2;
    const QXDIDinfo printer = Printer(c.serial, c.productId, c.model, [](sim::Printer4kState& s) {
      s.print.sheetTimeMs = kPrintAheadMs / kCopies;
    });
    QXAPrinterParams setP = PrinterParams(100, 32, 20);
    setP.flags1 = 0x01;
    setP.printCount = kCopies;
    CallerBand first(32, 20, 32 * 3);
    CallerBand second(16, 20, 16 * 3);
    ASSERT_EQ(Error_NoError, Print(setP, first.band, c.firstEffect, 1, printer));
    ASSERT_EQ(Error_NoError, Print(setP, second.band, nullptr, 2, printer));
    ASSERT_TRUE(JobThreadsEnd());

    std::vector<int32_t> finals;  // the jobs whose final call came, in order
    for (const CompletedJob& call : Completions::Jobs()) {
      EXPECT_EQ(0, call.errCode) << call.jobId;
      if (call.copyNumber == kCopies) finals.push_back(call.jobId);
    }
    EXPECT_EQ((std::vector<int32_t>{1, 2}), finals);
    const sim::Print4kRecord record = Family(family++)->printRecord();
    ASSERT_EQ(2u, record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
    EXPECT_EQ(32, record.prints[0].planes.at(0).width);
    EXPECT_EQ(16, record.prints[1].planes.at(0).width);
    EXPECT_EQ(kCopies, record.prints[1].sheetsPrinted);
    ExpectNothingRegistered(printer.usbNo);
  }
}

QX_CHILD_BODY(PrintsOnTheSharedOlderPrinter) {
  Signal submitted = Signal::FromArg(args.at(2));
  AttachLibrary();
  QXUXInit();
  QXDIDinfo record{};
  record.usbNo = static_cast<int16_t>(ArgNumber(args, 0));
  record.printerID = static_cast<int16_t>(ArgNumber(args, 1));
  const QXAPrinterParams setP = PrinterParams(100, 32, 20);
  CallerBand band(16, 20, 16 * 3);
  if (QXUASendImagePrint(&setP, &band.band, nullptr, 0, &Completions::Callback, 31, &record) != 0) return 1;
  submitted.Notify();
  if (!Completions::WaitFor(1)) return 2;
  const int result = Completions::Jobs().back().errCode == 0 ? 0 : 3;
  printctl::ProcessDetach();
  return result;
}

TEST_F(LegacyPrintTest, JobsOfTwoProcessesOnOnePrinterPrintInTheirOrder) {
  const QXDIDinfo printer =
      Printer("PP0014", 0x0014, 14, [](sim::Printer4kState& s) { s.print.sheetTimeMs = kPrintAheadMs; });
  Signal submitted;
  ChildProcess child("PrintsOnTheSharedOlderPrinter", {printer.usbNo, printer.printerID, submitted});
  ASSERT_TRUE(submitted.WaitFor(30000));
  CallerBand band(32, 20, 32 * 3);
  ASSERT_EQ(Error_NoError, Print(PrinterParams(100, 32, 20), band.band, nullptr, 32, printer));
  ASSERT_TRUE(Completions::WaitFor(1));
  EXPECT_EQ(0, child.Wait());
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_EQ(0, FinalCall().errCode);
  EXPECT_EQ(32, FinalCall().jobId);
  const sim::Print4kRecord record = Family()->printRecord();
  ASSERT_EQ(2u, record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
  EXPECT_EQ(16, record.prints[0].planes.at(0).width) << "the child's, registered first";
  EXPECT_EQ(32, record.prints[1].planes.at(0).width);
  ExpectNothingRegistered(printer.usbNo);
}

}  // namespace
}  // namespace qx::testing
