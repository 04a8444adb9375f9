// The second build's road of its send-image-print exports to the older series' threads: its checks and
// refusals, the frames a job takes, its second export (sending on, or holding the printer's whole
// memory), and the series-4 job's check of the printer its device ID names. What the shared threads
// print is tested with them (api/legacy_print/), in both builds.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/legacy_print/legacy_job.h"
#include "api/legacy_print/legacy_print_test_fixture.h"
#include "engines/engine_test_support.h"
#include "engines/guarded_record_test_support.h"
#include "engines/job_completion_test_support.h"
#include "engines/page_memory_test_support.h"
#include "engines/print_data.h"
#include "engines/print_data_list.h"
#include "link/job_info_table.h"
#include "sim/oldest/family_oldest.h"
#include "sim/series4k/family4k.h"

namespace qx::testing {
namespace {

using printctl::PrinterInfo;

// The frames each job was registered with, seen as its thread would start; the thread then does not.
std::atomic<int32_t> g_roadRegisteredFrames{-1};
plat::Handle RoadSeeFramesAndStartNoThread(plat::ThreadProc, void* arg, uint32_t*) {
  const auto* job = static_cast<const printctl::CPrintData*>(arg);
  int32_t frames = -1;
  printctl::GetUsedFrameNum(frames, job->idInfo.usbNo, job->jobSeqId);
  g_roadRegisteredFrames = frames;
  return plat::kInvalidHandle;
}

class OlderRoadExportsTest : public LegacyPrintTest {
 protected:
  void TearDown() override {
    printctl::SetLegacyThreadStarter(nullptr);
    LegacyPrintTest::TearDown();
  }

  // A 4k printer that is the second build's model `printerID`.
  QXDIDinfo Printer(const std::string& serial, int16_t printerID) {
    return LegacyPrintTest::Printer(serial, ProductIdOf(printerID), printerID);
  }
  static int32_t Print1(const QXAPrinterParams* setP, const QXDBandImageParams* band,
                        const QXAImageEffectParams* piep, int32_t nJid, const QXDIDinfo* printer) {
    return QXUASendImagePrint(setP, band, piep, 0, &Completions::Callback, nJid, printer);
  }
  static int32_t Print2(const QXAPrinterParams* setP, const QXDBandImageParams* band,
                        const QXAImageEffectParams* piep, int32_t sendOnPrn, int32_t nJid, const QXDIDinfo* printer) {
    return QXUASendImagePrint2(setP, band, piep, 0, sendOnPrn, &Completions::Callback, nJid, printer);
  }
};

TEST_F(OlderRoadExportsTest, ALegacyThreadPrintsTheBandWithThePrintersOwnPrintOut) {
  const struct {
    const char* what;
    int16_t printerID;
    bool secondExport;
    uint8_t printOut;
  } cases[] = {
      {"series 6 through the first export", 16, false, 'W'},
      {"series 8 through the second, in the whole memory", 19, true, 'Q'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Completions::Clear();
    const size_t index = static_cast<size_t>(&c - cases);
    const QXDIDinfo printer = Printer("LP000" + std::to_string(index), c.printerID);
    CallerBand image(40, 24, 40 * 3);
    const QXAPrinterParams setP = PrinterParams(100, 40, 24);
    const QXAImageEffectParams piep = DefaultEffect(100);
    const int32_t submitted = c.secondExport ? Print2(&setP, &image.band, &piep, 0, 7, &printer)
                                             : Print1(&setP, &image.band, &piep, 7, &printer);
    ASSERT_EQ(Error_NoError, submitted);
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    const CompletedJob last = Completions::Jobs().back();
    EXPECT_EQ(0, last.errCode);
    EXPECT_EQ(0, last.printFlag);
    EXPECT_EQ(printer.usbNo, last.usbNo);
    EXPECT_EQ(7, last.jobId);

    const sim::Print4kRecord record = Family(index)->printRecord();
    EXPECT_TRUE(record.refusals.empty()) << record.refusals.front().reason;
    ASSERT_EQ(1u, record.prints.size());
    EXPECT_EQ(c.printOut, record.prints[0].printOut);
    ASSERT_EQ(3u, record.prints[0].planes.size());
    EXPECT_EQ(0u, DifferingSamples(record.prints[0].planes, image.pixels.data(), 40, 24));
    ExpectNothingRegistered(printer.usbNo);
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
  EXPECT_TRUE(Logged("[I]QXUASendImagePrint >> START >>"));
  EXPECT_TRUE(Logged("[E]QXUASendImagePrint << END << [0]"));
  EXPECT_TRUE(Logged("[I]QXUASendImagePrint2 >> START >>"));
  EXPECT_TRUE(Logged("[I]    [sendOnPrn] 0"));
  EXPECT_TRUE(Logged("[E]QXUASendImagePrint2 << END << [0]"));
}

// Records of the first versions end at an unreadable page, as a caller of an older header hands
// them in: the second export logs and prints them without a read past their version.
TEST_F(OlderRoadExportsTest, RecordsOfTheFirstVersionsPrintThroughTheSecondExport) {
  const QXDIDinfo printer = Printer("VS0022", 22);  // series 10, the page canvas
  GuardedRecord printGuard, effectGuard;
  ASSERT_TRUE(printGuard.ready() && effectGuard.ready());
  CallerBand image(40, 24, 40 * 3);
  const QXAPrinterParams* setP = printGuard.Place(PrinterParams(100, 40, 24), kPrinterParamsVersions[0].end);
  const QXAImageEffectParams* piep = effectGuard.Place(DefaultEffect(100), kImageEffectParamsVersions[0].end);
  ASSERT_EQ(Error_NoError, Print2(setP, &image.band, piep, 1, 9, &printer));
  ASSERT_TRUE(Completions::WaitFor(1));
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_EQ(0, Completions::Jobs().back().errCode);
  EXPECT_EQ(9, Completions::Jobs().back().jobId);
  EXPECT_TRUE(Logged("[I]    [setP] ver:100, flags1:"));
}

// The second export takes the pages of the 12-bit printers the first takes (the page bounds of
// LegacyPrintTest), and refuses at once a page whose canvas would pass the largest block.
TEST_F(OlderRoadExportsTest, TheSecondExportPrintsEveryPageTheTwelveBitBuffersHold) {
  const QXDIDinfo series10 = Printer("PB0022", 22);
  const QXDIDinfo series13 = Printer("PB0026", 26);
  const struct {
    const char* what;
    const QXDIDinfo* printer;
    size_t family;
    int16_t width, height;
    int32_t result;
  } cases[] = {
      {"series 10, longer than the panel page", &series10, 0, 20, 5450, Error_NoError},
      {"series 13, the panel page's width", &series13, 1, 1868, 8, Error_NoError},
      {"series 13, absurd", &series13, 1, 32766, 32766, Error_MemAllocError},
  };
  CallerBand image(8, 8, 8 * 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t printsBefore = Family(c.family)->printRecord().prints.size();
    const size_t calls = Completions::Jobs().size();
    const QXAPrinterParams setP = PrinterParams(103, c.width, c.height);
    const PageMemoryWatch memory;
    ASSERT_EQ(c.result, Print2(&setP, &image.band, nullptr, 1, 2, c.printer));
    if (c.result == Error_NoError) {
      ASSERT_TRUE(Completions::WaitFor(calls + 1));
      ASSERT_TRUE(JobThreadsEnd());
      EXPECT_EQ(Error_NoError, Completions::Jobs().back().errCode);
    } else {
      EXPECT_TRUE(Logged("[T]SendImagePrintA Error : SetBandImagePaperSize NG"));
      EXPECT_EQ(calls, Completions::Jobs().size()) << "a page refused calls nothing back";
      EXPECT_TRUE(memory.NoLargeBuffer()) << memory.PeakRiseBytes() << " bytes more at the peak";
    }
    ExpectNothingRegistered(c.printer->usbNo);
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
    const sim::Print4kRecord record = Family(c.family)->printRecord();
    EXPECT_TRUE(record.refusals.empty());
    if (c.result != Error_NoError) {
      EXPECT_EQ(printsBefore, record.prints.size());
      continue;
    }
    ASSERT_EQ(printsBefore + 1, record.prints.size());
    ASSERT_FALSE(record.prints.back().planes.empty());
    EXPECT_EQ(c.width, record.prints.back().planes[0].width);
    EXPECT_EQ(c.height, record.prints.back().planes[0].height);
  }
}

// Through the second export two jobs on one printer both print, in order, when the first sends on;
// a job that holds the printer's whole memory has no one queued behind it.
TEST_F(OlderRoadExportsTest, JobsOfTheSecondExportOnOnePrinterPrintInTheOrderTheyCame) {
  const struct {
    const char* serial;
    int32_t sendOnPrn;
    std::vector<int32_t> printed;
  } cases[] = {
      {"JB0016", 1, {1, 2}},
      {"JD0016", 0, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, 16);
    // Sheets long enough (half a second real) that the second job reaches the printer while the
    // first prints.
    Family(static_cast<size_t>(&c - cases))->Update([](sim::Printer4kState& s) { s.print.sheetTimeMs = 50000; });
    QXAPrinterParams setP = PrinterParams(100, 32, 20);
    setP.flags1 = 0x01;
    setP.printCount = 2;
    CallerBand first(32, 20, 32 * 3);
    CallerBand second(16, 20, 16 * 3);
    for (const auto& [band, nJid] : {std::pair{&first.band, 1}, std::pair{&second.band, 2}}) {
      EXPECT_EQ(nJid <= static_cast<int32_t>(c.printed.size()) ? Error_NoError : Error_Printing_Busy,
                Print2(&setP, band, nullptr, c.sendOnPrn, nJid, &printer))
          << nJid;
    }
    ASSERT_TRUE(JobThreadsEnd());

    std::vector<int32_t> finals;  // the jobs whose final call came, in order
    for (const CompletedJob& call : Completions::Jobs()) {
      EXPECT_EQ(0, call.errCode) << call.jobId;
      if (call.copyNumber == 2) finals.push_back(call.jobId);
    }
    EXPECT_EQ(c.printed, finals);
    const sim::Print4kRecord record = Family(static_cast<size_t>(&c - cases))->printRecord();
    ASSERT_EQ(c.printed.size(), record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
    EXPECT_EQ(32, record.prints[0].planes.at(0).width);
    if (c.printed.size() == 2) {
      EXPECT_EQ(16, record.prints[1].planes.at(0).width);
    }
    ExpectNothingRegistered(printer.usbNo);
  }
}

TEST_F(OlderRoadExportsTest, AJobTakesTheFramesItsPageAndExportAskFor) {
  const QXDIDinfo series6 = Printer("FR0016", 16);
  const QXDIDinfo series8 = Printer("FR0019", 19);
  const QXDIDinfo series13 = Printer("FR0026", 26);
  // Media of an unread kind needs no printer support for the matte over-coat.
  StoredInfo(series13.usbNo) = PrinterInfo{133, 0x80, 0, 0, 0};
  QXAImageEffectParams twoFrameMode = DefaultEffect(103);
  twoFrameMode.overcoatMode = -1;
  twoFrameMode.printMode = 258;
  QXAImageEffectParams matte = DefaultEffect(103);
  matte.overcoatMode = 258;
  QXAImageEffectParams matteBefore103 = DefaultEffect(102);
  matteBefore103.overcoatMode = 258;
  const auto panels = [](int16_t height) {
    QXAPrinterParams p = PrinterParams(101, 1868, height);
    p.flags1 = 0x800;
    p.multipanel = 1;
    return p;
  };
  const QXAPrinterParams page = PrinterParams(100, 32, 20);
  struct Case {
    const char* what;
    const QXDIDinfo* printer;
    QXAPrinterParams setP;
    const QXAImageEffectParams* piep;
    int32_t sendOnPrn;  // -1: the first export
    int32_t frames;
  } cases[] = {
      {"one page", &series6, page, nullptr, -1, 1},
      {"the second export sending on", &series6, page, nullptr, 1, 1},
      {"the second export holding the memory", &series6, page, nullptr, 0, 2},
      {"the two-frame print mode", &series6, page, &twoFrameMode, -1, 2},
      {"a printer of one frame", &series8, page, nullptr, 1, 2},
      {"a matte page", &series13, page, &matte, -1, 2},
      {"a matte page in a record before 103", &series13, page, &matteBefore103, -1, 1},
      {"a full page of panels", &series13, panels(5448), nullptr, -1, 2},
      {"the shorter full page of panels", &series13, panels(3652), nullptr, -1, 2},
      {"another page of panels", &series13, panels(1200), nullptr, -1, 1},
  };
  printctl::SetLegacyThreadStarter(&RoadSeeFramesAndStartNoThread);
  CallerBand image(32, 20, 32 * 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_roadRegisteredFrames = -1;
    const int32_t result = c.sendOnPrn < 0 ? Print1(&c.setP, &image.band, c.piep, 1, c.printer)
                                           : Print2(&c.setP, &image.band, c.piep, c.sendOnPrn, 1, c.printer);
    EXPECT_EQ(Error_Something, result) << "the thread does not start";
    EXPECT_EQ(c.frames, g_roadRegisteredFrames.load());
    ExpectNothingRegistered(c.printer->usbNo);
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
}

TEST_F(OlderRoadExportsTest, TheSecondExportNeverQueuesAJobInTheThirdPlace) {
  const QXDIDinfo printer = Printer("TQ0016", 16);
  CallerBand image(32, 20, 32 * 3);
  const QXAPrinterParams page = PrinterParams(100, 32, 20);
  int32_t ahead[2] = {};
  for (int32_t& jobNo : ahead) ASSERT_TRUE(printctl::RegistJobInfo(printer, jobNo, 1));
  ClearLog();
  EXPECT_EQ(Error_Printing_Busy, Print2(&page, &image.band, nullptr, 1, 1, &printer));
  EXPECT_TRUE(Logged("[T]SendImagePrintA Error : RegistJobInfo2 NG [usedFrameNum:1]"));
  // The first export takes the third place; the job then goes no further here.
  printctl::SetLegacyThreadStarter(&RoadSeeFramesAndStartNoThread);
  EXPECT_EQ(Error_Something, Print1(&page, &image.band, nullptr, 1, &printer));
  EXPECT_EQ(1, g_roadRegisteredFrames.load());
  for (int32_t jobNo : ahead) printctl::DeleteJobInfo(printer.usbNo, jobNo);
  ExpectNothingRegistered(printer.usbNo);
  EXPECT_TRUE(Completions::Jobs().empty());
  EXPECT_TRUE(Family(0)->printRecord().prints.empty());
}

TEST_F(OlderRoadExportsTest, EachRefusalHasItsCodeAndLineAndLeavesNothingBehind) {
  const QXDIDinfo series10 = Printer("RF0022", 22);
  const QXDIDinfo series13 = Printer("RF0026", 26);
  const PrinterInfo plain{0x01, 0, 0, 0, 0};
  const PrinterInfo matteOnThinMedia{0x01, printctl::kMatteCodeBit, 63, 0, 0};
  CallerBand image(32, 20, 32 * 3);
  const QXAPrinterParams page = PrinterParams(100, 32, 20);
  const QXAPrinterParams oddHeight = PrinterParams(100, 32, 21);
  const QXAPrinterParams narrow = PrinterParams(100, 4, 20);
  QXAPrinterParams multipanel = PrinterParams(101, 32, 20);
  multipanel.flags1 = 0x800;
  multipanel.multipanel = 1;
  QXAImageEffectParams badGamma = DefaultEffect(101);
  badGamma.gamma = 261;
  QXAImageEffectParams matte = DefaultEffect(103);
  matte.overcoatMode = 258;
  QXDIDinfo farSlot = series10;
  farSlot.usbNo = 32;
  QXDIDinfo negativeSlot = series10;
  negativeSlot.usbNo = -1;
  QXDIDinfo absent = series10;
  absent.usbNo = 30;  // no device there
  QXDIDinfo series11 = series10;
  series11.printerID = 6;

  const std::string p = "[T]SendImagePrintA Error : ";
  const struct {
    const char* what;
    const QXDIDinfo* printer;
    const QXAPrinterParams* setP;
    const QXDBandImageParams* band;
    const QXAImageEffectParams* piep;
    PrinterInfo info;
    int32_t result;
    std::string line;
  } cases[] = {
      {"no band", &series10, &page, nullptr, nullptr, plain, 201, p + "CheckParam NG [pBandImage:0,"},
      {"no printer record", nullptr, &page, &image.band, nullptr, plain, 201, p + "CheckParam NG [pBandImage:"},
      {"a slot past 31", &farSlot, &page, &image.band, nullptr, plain, 201, p + "CheckParam NG [pBandImage:"},
      {"a negative slot", &negativeSlot, &page, &image.band, nullptr, plain, 201, p + "CheckParam NG [pBandImage:"},
      {"no print parameters", &series10, nullptr, &image.band, nullptr, plain, 201, p + "CheckParam NG [pBandImage:"},
      {"an odd print height", &series10, &oddHeight, &image.band, nullptr, plain, 201,
       p + "CheckParam NG [pBandImage:"},
      {"a bad effect record", &series10, &page, &image.band, &badGamma, plain, 201, p + "CheckQXAImageEffectParams NG"},
      {"a page narrower than 6", &series10, &narrow, &image.band, nullptr, plain, 201,
       p + "CheckParam NG [printPixel:(4,20)]"},
      {"matte without printer support", &series13, &page, &image.band, &matte, plain, 301, p + "CanPrint_MatteOP NG"},
      {"matte on thin media", &series13, &page, &image.band, &matte, matteOnThinMedia, 302, p + "CanPrint_MatteOP NG"},
      {"multipanel without printer support", &series13, &multipanel, &image.band, nullptr, plain, 201,
       p + "CanPrint_MultiPanel NG"},
      {"the printer gone", &absent, &page, &image.band, nullptr, plain, 100, p + "IsConnectPrinter NG"},
      {"a series no thread serves", &series11, &page, &image.band, nullptr, plain, 1018,
       p + "Not Supported [SeriesID:11]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t slot = c.printer != nullptr ? c.printer->usbNo & 31 : series10.usbNo;
    StoredInfo(slot) = c.info;
    for (bool second : {false, true}) {
      ClearLog();
      const int32_t result = second ? Print2(c.setP, c.band, c.piep, 1, 1, c.printer)
                                    : Print1(c.setP, c.band, c.piep, 1, c.printer);
      EXPECT_EQ(c.result, result) << (second ? "second export" : "first export");
      EXPECT_TRUE(Logged(c.line)) << c.line;
      ExpectNothingRegistered(slot);
      EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
    }
  }
  EXPECT_TRUE(Completions::Jobs().empty());
}

// The series-4 thread takes the printer for the job's only when its device ID names exactly that model.
TEST_F(OlderRoadExportsTest, ASeriesFourJobNeedsThePrinterItNames) {
  const struct {
    const char* what;
    int16_t deviceModel;
    int32_t result;
  } cases[] = {{"another model", 3, 1000}, {"its own model", 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Completions::Clear();
    const std::string serial = "S4000" + std::to_string(c.deviceModel);
    ASSERT_TRUE(AddPrinter(serial, 0x0005, std::make_shared<sim::FamilyOldest>(c.deviceModel)));
    const QXDIDinfo printer = Registered(serial, 5);
    ASSERT_GE(printer.usbNo, 0);
    CallerBand image(32, 20, 32 * 3);
    const QXAPrinterParams setP = PrinterParams(100, 32, 20);
    ASSERT_EQ(Error_NoError, Print1(&setP, &image.band, nullptr, 3, &printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(c.result, Completions::Jobs().back().errCode);
    EXPECT_EQ(3, Completions::Jobs().back().jobId);
    ExpectNothingRegistered(printer.usbNo);
  }
}

}  // namespace
}  // namespace qx::testing
