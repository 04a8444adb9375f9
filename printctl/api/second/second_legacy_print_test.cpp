// The second build's prints on its older printers through its send-image-print exports: 4k printers
// of its own ids on the test's simulator (pipes 0/1 through its interface library), their paths
// registered as a search would, each print followed by its thread to the callback.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/legacy_print/legacy_image12.h"
#include "api/legacy_print/legacy_image24.h"
#include "api/legacy_print/legacy_job.h"
#include "api/legacy_print/printed_planes_test_support.h"
#include "api/logged_library_test_fixture.h"
#include "engines/engine_test_support.h"
#include "api/second/pelvant_guarded_record_test_support.h"
#include "engines/job_completion_test_support.h"
#include "engines/page_memory_test_support.h"
#include "engines/print_data.h"
#include "engines/print_data_list.h"
#include "link/device_path_table.h"
#include "link/job_info_table.h"
#include "link/link_globals.h"
#include "link/qxddat_section.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "sim/oldest/family_oldest.h"
#include "sim/series4k/family4k.h"
#include "sim/series4k/family4k_models.h"
#include "usbif/testing/usb_test_support.h"
#include "wmam_utility.h"

namespace qx::testing {
namespace {

using printctl::PrinterInfo;

// The frames each job was registered with, seen as its thread would start; the thread then does not.
std::atomic<int32_t> g_secondRegisteredFrames{-1};
// Replaces the legacy thread starter. It reads the frame count the job was registered with, from
// its slot and sequence id, then returns an invalid handle so no thread runs. The tests that use
// it expect Error_Something, with no job left registered and no print data listed.
plat::Handle SecondSeeFramesAndStartNoThread(plat::ThreadProc, void* arg, uint32_t*) {
  const auto* job = static_cast<const printctl::CPrintData*>(arg);
  int32_t frames = -1;
  printctl::GetUsedFrameNum(frames, job->idInfo.usbNo, job->jobSeqId);
  g_secondRegisteredFrames = frames;
  return plat::kInvalidHandle;
}

// First export, with memClear 0 and the shared completion callback; nJid comes back in the
// callback's jobId.
int32_t SecondPrint(const QXAPrinterParams* setP, const QXDBandImageParams* band, const QXAImageEffectParams* piep,
                    int32_t nJid, const QXDIDinfo* printer) {
  return QXUASendImagePrint(setP, band, piep, 0, &Completions::Callback, nJid, printer);
}

// Second export with the same fixed arguments; sendOnPrn 0 makes the job take the printer's whole
// memory.
int32_t SecondPrint2(const QXAPrinterParams* setP, const QXDBandImageParams* band, const QXAImageEffectParams* piep,
                     int32_t sendOnPrn, int32_t nJid, const QXDIDinfo* printer) {
  return QXUASendImagePrint2(setP, band, piep, 0, sendOnPrn, &Completions::Callback, nJid, printer);
}

// Each printer is a 4k simulator device, registered in the device path table as a search would
// register it, so the exports find it at the record's slot.
class SecondLegacyPrintTest : public LoggedLibraryTest {
 protected:
  // The print-end waits reopen the printer every poll, and a failed open ends the job (100): the
  // simulator's answer to an open must not run past its bound on a loaded machine (300 ms real at the
  // tests' time scale by default).
  ScopedEnv transferBound_{"QX_USB_TRANSFER_TIMEOUT_MS", "3000000"};

  // Completions are cleared for each test, so WaitFor counts start from zero.
  void SetUp() override {
    LoggedLibraryTest::SetUp();
    Completions::Clear();
  }
  // The starter is reset before the threads are awaited, so a later test starts real threads
  // again; JobThreadsEnd must report that every job thread ended.
  void TearDown() override {
    printctl::SetLegacyThreadStarter(nullptr);
    EXPECT_TRUE(JobThreadsEnd());
    LoggedLibraryTest::TearDown();
  }

  // A 4k printer that is the second build's model `printerID`, its path registered as a search would.
  QXDIDinfo Printer(const std::string& serial, int16_t printerID) {
    // An unknown model gives an empty record after a failed expectation, and the test goes on
    // without a device.
    const sim::Printer4kModel* model = sim::FindPrinter4kModel(printerID);
    EXPECT_NE(nullptr, model);
    if (model == nullptr) return {};
    auto family = std::make_shared<sim::Family4k>(printerID);
    auto function = AddPrinter(serial, model->productId, family);
    EXPECT_TRUE(function);
    if (!function) return {};
    printers_.push_back(family);
    devices_.push_back(function);
    // The slot returned here becomes the record's usbNo, just as a search result would carry it.
    const int32_t usbNo = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    EXPECT_GE(usbNo, 0);
    QXDIDinfo record{static_cast<int16_t>(usbNo), printerID, {}, 0};
    std::memcpy(record.serialNo, serial.data(), sizeof record.serialNo);
    return record;
  }
  // Indexes follow the order of Printer calls; a test's first Printer call is Family(0).
  std::shared_ptr<sim::Family4k> Family(size_t index) const { return printers_.at(index); }
  std::shared_ptr<sim::DeviceFunction> Device(size_t index) const { return devices_.at(index); }

  // A reference into the shared section's printer info at the slot; the tests write it to set what
  // the printer reports before they print.
  static PrinterInfo& StoredInfo(int32_t usbNo) { return printctl::GetQxddat()->PrinterInfoTable[usbNo]; }
  // Nothing of the printer's jobs is left in the shared tables: every job slot reads free.
  static void ExpectNothingRegistered(int32_t usbNo) {
    // A job slot reads free at status 8, and both queue places of the job number table read -1.
    const printctl::QXDDAT* section = printctl::GetQxddat();
    for (const printctl::JobInfo& info : section->JobInfoTable[usbNo]) EXPECT_EQ(8, info.status) << "slot " << usbNo;
    EXPECT_EQ(-1, section->JobNoTable[usbNo][0]);
    EXPECT_EQ(-1, section->JobNoTable[usbNo][1]);
  }
  // Matches a log line by prefix: rfind(start, 0) only finds start at position 0.
  bool Logged(const std::string& start) const {
    for (const std::string& line : LogMessages()) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }

 private:
  // Holding the simulated printers and device functions here keeps them alive for the whole test.
  std::vector<std::shared_ptr<sim::Family4k>> printers_;
  std::vector<std::shared_ptr<sim::DeviceFunction>> devices_;
};

// Model 16 is series 6 and model 19 series 8; each prints through a real legacy thread and must
// send its own print-out code.
TEST_F(SecondLegacyPrintTest, ALegacyThreadPrintsTheBandWithThePrintersOwnPrintOut) {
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
    // The case's index comes from its address. Each case adds one printer, so Family(index) is
    // that case's printer.
    const size_t index = static_cast<size_t>(&c - cases);
    const QXDIDinfo printer = Printer("LP000" + std::to_string(index), c.printerID);
    CallerBand image(40, 24, 40 * 3);
    // The page is the band's own size, 40 × 24, so the printed planes can be compared with the
    // band's pixels one to one.
    const QXAPrinterParams setP = PrinterParams(100, 40, 24);
    const QXAImageEffectParams piep = DefaultEffect(100);
    const int32_t submitted = c.secondExport ? SecondPrint2(&setP, &image.band, &piep, 0, 7, &printer)
                                             : SecondPrint(&setP, &image.band, &piep, 7, &printer);
    ASSERT_EQ(Error_NoError, submitted);
    // The print runs on a job thread; the callback shows the job finished, and JobThreadsEnd that
    // its thread ended.
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    const CompletedJob last = Completions::Jobs().back();
    EXPECT_EQ(0, last.errCode);
    EXPECT_EQ(0, last.printFlag);
    EXPECT_EQ(printer.usbNo, last.usbNo);
    EXPECT_EQ(7, last.jobId);

    const sim::Print4kRecord record = Family(index)->printRecord();
    // gtest evaluates the streamed message only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(record.refusals.empty()) << record.refusals.front().reason;
    ASSERT_EQ(1u, record.prints.size());
    EXPECT_EQ(c.printOut, record.prints[0].printOut);
    ASSERT_EQ(3u, record.prints[0].planes.size());
    // Zero differing samples means the 24-bit planes the printer got are the band's pixels.
    EXPECT_EQ(0u, DifferingSamples(record.prints[0].planes, image.pixels.data(), 40, 24));
    // After the callback the job's slot and queue places are free again, and no print data stays
    // listed.
    ExpectNothingRegistered(printer.usbNo);
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
  // Lines carry their level letter; the END line is logged at the error level even for result 0.
  EXPECT_TRUE(Logged("[I]QXUASendImagePrint >> START >>"));
  EXPECT_TRUE(Logged("[E]QXUASendImagePrint << END << [0]"));
  EXPECT_TRUE(Logged("[I]QXUASendImagePrint2 >> START >>"));
  // The argument log of the second export records sendOnPrn too.
  EXPECT_TRUE(Logged("[I]    [sendOnPrn] 0"));
  EXPECT_TRUE(Logged("[E]QXUASendImagePrint2 << END << [0]"));
}

// Records of the first versions end at an unreadable page, as a caller of an older header hands
// them in: both exports log and print them without a read past their version.
TEST_F(SecondLegacyPrintTest, RecordsOfTheFirstVersionsPrintThroughBothExports) {
  // Series 6, 10 and 13 cover the 24-bit path, the page canvas check and the over-coat rules, each
  // reading only as far as an old record goes.
  const struct {
    const char* serial;
    int16_t printerID;
    bool secondExport;
  } cases[] = {
      {"VR0016", 16, false},  // series 6, 24-bit
      {"VS0022", 22, true},   // series 10, the page canvas
      {"VT0026", 26, false},  // series 13, the over-coat rules
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, c.printerID);
    GuardedRecord printGuard, effectGuard;
    // Each guard places a record so that it ends at the given byte count, with an unreadable page
    // right after it.
    ASSERT_TRUE(printGuard.ready() && effectGuard.ready());
    // The first printer-params version ends at byte 28; the record placed below is cut there.
    ASSERT_EQ(28u, kPrinterParamsVersions[0].end);
    CallerBand image(40, 24, 40 * 3);
    // The records keep version 100, the version whose layout ends where the guard places them.
    const QXAPrinterParams* setP = printGuard.Place(PrinterParams(100, 40, 24), kPrinterParamsVersions[0].end);
    const QXAImageEffectParams* piep = effectGuard.Place(DefaultEffect(100), kImageEffectParamsVersions[0].end);
    const int32_t submitted = c.secondExport ? SecondPrint2(setP, &image.band, piep, 1, 9, &printer)
                                             : SecondPrint(setP, &image.band, piep, 9, &printer);
    ASSERT_EQ(Error_NoError, submitted);
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(0, Completions::Jobs().back().errCode);
    EXPECT_EQ(9, Completions::Jobs().back().jobId);
  }
  // The argument log shows the cut record's version and its first fields.
  EXPECT_TRUE(Logged("[I]    [setP] ver:100, flags1:"));
}

// The 12-bit printers print any page their buffers can hold, through both exports. A page whose
// canvas would pass the largest block is answered at once as memory that ran out; one whose canvas
// fits but whose 16-bit samples do not ends its job with 202 where those would be made; neither is
// made.
TEST_F(SecondLegacyPrintTest, The12BitPrintersPrintEveryPageTheirBuffersHold) {
  // Added in this order, series 10 is Family(0) and series 13 is Family(1), which the cases'
  // family field relies on.
  const QXDIDinfo series10 = Printer("PB0022", 22);
  const QXDIDinfo series13 = Printer("PB0026", 26);
  const struct {
    const char* what;
    const QXDIDinfo* printer;
    size_t family;
    int16_t width, height;
    bool secondExport;
    int32_t result, jobResult;
  } cases[] = {
      {"series 13, wider than the panel page", &series13, 1, 1870, 20, false, Error_NoError, Error_NoError},
      {"series 10, longer than the panel page", &series10, 0, 20, 5450, true, Error_NoError, Error_NoError},
      {"series 13, the panel page's width", &series13, 1, 1868, 8, true, Error_NoError, Error_NoError},
      {"series 10, samples past the largest block", &series10, 0, 20000, 20000, false, Error_NoError,
       Error_MemAllocError},
      {"series 10, absurd", &series10, 0, 32766, 32766, false, Error_MemAllocError, 0},
      {"series 13, absurd", &series13, 1, 32766, 32766, true, Error_MemAllocError, 0},
  };
  // One small 8 × 8 band serves every case; the page size comes only from setP's printPixel.
  CallerBand image(8, 8, 8 * 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t printsBefore = Family(c.family)->printRecord().prints.size();
    const size_t calls = Completions::Jobs().size();
    const QXAPrinterParams setP = PrinterParams(103, c.width, c.height);
    // Watches the page memory from here on, to tell whether a large buffer was made for a refused
    // or failed page.
    const PageMemoryWatch memory;
    const int32_t result = c.secondExport ? SecondPrint2(&setP, &image.band, nullptr, 1, 2, c.printer)
                                          : SecondPrint(&setP, &image.band, nullptr, 2, c.printer);
    ASSERT_EQ(c.result, result);
    // An accepted page must still end with the case's job result, and a refused one must never
    // reach the callback.
    if (result == Error_NoError) {
      ASSERT_TRUE(Completions::WaitFor(calls + 1));
      ASSERT_TRUE(JobThreadsEnd());
      EXPECT_EQ(c.jobResult, Completions::Jobs().back().errCode);
    } else {
      EXPECT_TRUE(Logged("[T]SendImagePrintA Error : SetBandImagePaperSize NG"));
      EXPECT_EQ(calls, Completions::Jobs().size()) << "a page refused calls nothing back";
    }
    // A refused page and a job that ends in 202 must both leave the peak without a large buffer.
    if (result != Error_NoError || c.jobResult != Error_NoError) {
      EXPECT_TRUE(memory.NoLargeBuffer()) << memory.PeakRiseBytes() << " bytes more at the peak";
    }
    ExpectNothingRegistered(c.printer->usbNo);
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
    const sim::Print4kRecord record = Family(c.family)->printRecord();
    EXPECT_TRUE(record.refusals.empty());
    // A page that was refused or failed sends no print to the printer.
    if (result != Error_NoError || c.jobResult != Error_NoError) {
      EXPECT_EQ(printsBefore, record.prints.size());
      continue;
    }
    ASSERT_EQ(printsBefore + 1, record.prints.size());
    ASSERT_FALSE(record.prints.back().planes.empty());
    // The plane takes the page's size, not the 8 × 8 band's size.
    EXPECT_EQ(c.width, record.prints.back().planes[0].width);
    EXPECT_EQ(c.height, record.prints.back().planes[0].height);
  }
}

// The job ahead is gone at the second build's free status: two jobs on one printer both print, in
// order, whether the second may follow the first into the printer's other frame or must wait for it.
// A job of the second export that holds the printer's whole memory has no one queued behind it.
TEST_F(SecondLegacyPrintTest, JobsOnOnePrinterPrintInTheOrderTheyCame) {
  // Print mode 258 asks a series 5 or 6 job for both frames; overcoatMode -1 keeps the matte rules
  // out of it.
  QXAImageEffectParams twoFrameMode = DefaultEffect(103);
  twoFrameMode.overcoatMode = -1;
  twoFrameMode.printMode = 258;
  const struct {
    const char* serial;
    int16_t model;
    int32_t sendOnPrn;  // -1: the first export
    const QXAImageEffectParams* firstEffect;
    std::vector<int32_t> printed;
  } cases[] = {
      {"JA0016", 16, -1, nullptr, {1, 2}},
      {"JB0016", 16, 1, nullptr, {1, 2}},
      {"JC0019", 19, -1, nullptr, {1, 2}},
      {"JD0016", 16, 0, nullptr, {1}},
      {"JE0016", 16, -1, &twoFrameMode, {1, 2}},  // behind a job of both frames
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, c.model);
    // Sheets long enough (half a second real) that the second job reaches the printer while the
    // first prints.
    Family(static_cast<size_t>(&c - cases))->Update([](sim::Printer4kState& s) { s.print.sheetTimeMs = 50000; });
    // printCount 2 makes each job call back once per copy; the call with copyNumber 2 is the job's
    // last.
    QXAPrinterParams setP = PrinterParams(100, 32, 20);
    setP.flags1 = 0x01;
    setP.printCount = 2;
    CallerBand first(32, 20, 32 * 3);
    CallerBand second(16, 20, 16 * 3);
    // Jobs 1 and 2 are sent one right after the other, so the second arrives while the first holds
    // the printer.
    for (const auto& [band, nJid] : {std::pair{&first.band, 1}, std::pair{&second.band, 2}}) {
      const QXAImageEffectParams* piep = nJid == 1 ? c.firstEffect : nullptr;
      const int32_t result = c.sendOnPrn < 0 ? SecondPrint(&setP, band, piep, nJid, &printer)
                                             : SecondPrint2(&setP, band, piep, c.sendOnPrn, nJid, &printer);
      // Only the JD0016 case refuses job 2: sendOnPrn 0 gave job 1 the whole memory, so job 2 gets
      // Error_Printing_Busy.
      EXPECT_EQ(nJid <= static_cast<int32_t>(c.printed.size()) ? Error_NoError : Error_Printing_Busy, result) << nJid;
    }
    ASSERT_TRUE(JobThreadsEnd());

    std::vector<int32_t> finals;  // the jobs whose final call came, in order
    for (const CompletedJob& call : Completions::Jobs()) {
      EXPECT_EQ(0, call.errCode) << call.jobId;
      // Counting only final calls gives the order in which the jobs completed.
      if (call.copyNumber == 2) finals.push_back(call.jobId);
    }
    EXPECT_EQ(c.printed, finals);
    const sim::Print4kRecord record = Family(static_cast<size_t>(&c - cases))->printRecord();
    ASSERT_EQ(c.printed.size(), record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
    // The first print must be the 32-wide band and the second the 16-wide one, so the jobs printed
    // in the order they were sent.
    EXPECT_EQ(32, record.prints[0].planes.at(0).width);
    if (c.printed.size() == 2) {
      EXPECT_EQ(16, record.prints[1].planes.at(0).width);
    }
    ExpectNothingRegistered(printer.usbNo);
  }
}

// Once the 12-bit band is made the job's pixels are gone: the band keeps its place but no address,
// so that nothing can read the freed pixels, and only the 16-bit band goes to the printer.
TEST_F(SecondLegacyPrintTest, AfterTheEarlyFreeTheBandHasNoPixelsToTouch) {
  const QXDIDinfo printer = Printer("EF0022", 22);
  CallerBand image(40, 24, 40 * 3);
  const QXAPrinterParams setP = PrinterParams(100, 40, 24);
  // The job is built by hand, without any thread, to run only the 12-bit conversion.
  printctl::CPrintData job;
  ASSERT_EQ(0, job.SetIDInfo(&printer));
  ASSERT_EQ(0, job.SetPrinterParams_A(&setP));
  ASSERT_EQ(0, job.SetBandImagePaperSize(&image.band, &setP));
  printctl::Image12Steps steps;
  steps.series = 10;
  QXDBandImageParams band16{};
  ASSERT_EQ(0, printctl::RunImage12(job, steps, &band16, printctl::LegacyTrace(nullptr)));
  // The conversion frees the pixels and clears both pointers, but the band's bounds stay and match
  // the 16-bit band's bounds.
  EXPECT_EQ(nullptr, job.band.baseAddr);
  EXPECT_EQ(nullptr, job.pixels);
  EXPECT_EQ(band16.bounds.right, job.band.bounds.right);
  ASSERT_NE(nullptr, band16.baseAddr);

  // A controller opened directly on the same printer shows what each send does with the bands that
  // are left.
  printctl::CUSBPrinterCtrl4k ctrl(printer.usbNo);
  ctrl.printerID = printer.printerID;
  ASSERT_TRUE(ctrl.OpenBulk("USB"));
  // The record is cleared so that the empty bulk-out list below shows the refused send alone.
  Device(0)->ClearRecord();
  // A band without an address is refused before any transfer, with Error_FuncParamError.
  EXPECT_FALSE(ctrl.SendImagePixelBMP4k(&job.band));
  EXPECT_EQ(Error_FuncParamError, ctrl.GetLastError());
  EXPECT_TRUE(Device(0)->bulkOutTransfers().empty());
  // The 16-bit band that the conversion produced is still sendable.
  EXPECT_TRUE(ctrl.SendImagePixelBMP4k12bit(&band16, 0)) << ctrl.GetLastError();
}

// Model 16 is series 6 with two frames, model 19 series 8 with one frame, and model 26 the panel
// series.
TEST_F(SecondLegacyPrintTest, AJobTakesTheFramesItsPageAndExportAskFor) {
  const QXDIDinfo series6 = Printer("FR0016", 16);
  const QXDIDinfo series8 = Printer("FR0019", 19);
  const QXDIDinfo series13 = Printer("FR0026", 26);
  // Media of an unread kind needs no printer support for the matte over-coat.
  StoredInfo(series13.usbNo) = PrinterInfo{133, 0x80, 0, 0, 0};
  // A matte page takes both frames only from effect version 103 on; the version 102 record is
  // never read as matte, so it takes 1.
  QXAImageEffectParams twoFrameMode = DefaultEffect(103);
  twoFrameMode.overcoatMode = -1;
  twoFrameMode.printMode = 258;
  QXAImageEffectParams matte = DefaultEffect(103);
  matte.overcoatMode = 258;
  QXAImageEffectParams matteBefore103 = DefaultEffect(102);
  matteBefore103.overcoatMode = 258;
  // Version 101, flags1 0x800 and multipanel 1 make a multipanel page; only heights 5448 and 3652
  // at width 1868 take both frames.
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
  // No job thread runs in this test; each submission stops after registration, having recorded its
  // frame count.
  printctl::SetLegacyThreadStarter(&SecondSeeFramesAndStartNoThread);
  CallerBand image(32, 20, 32 * 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_secondRegisteredFrames = -1;
    const int32_t result = c.sendOnPrn < 0 ? SecondPrint(&c.setP, &image.band, c.piep, 1, c.printer)
                                           : SecondPrint2(&c.setP, &image.band, c.piep, c.sendOnPrn, 1, c.printer);
    EXPECT_EQ(Error_Something, result) << "the thread does not start";
    // A one-frame printer gives 2 even when sending on, because the frame count check comes before
    // the export's choice.
    EXPECT_EQ(c.frames, g_secondRegisteredFrames.load());
    ExpectNothingRegistered(c.printer->usbNo);
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
}

TEST_F(SecondLegacyPrintTest, TheSecondExportNeverQueuesAJobInTheThirdPlace) {
  // Two jobs of one frame each already fill both queue places of the printer.
  const QXDIDinfo printer = Printer("TQ0016", 16);
  CallerBand image(32, 20, 32 * 3);
  const QXAPrinterParams page = PrinterParams(100, 32, 20);
  int32_t ahead[2] = {};
  for (int32_t& jobNo : ahead) ASSERT_TRUE(printctl::RegistJobInfo(printer, jobNo, 1));
  ClearLog();
  // The second export refuses a third place, and its log shows the one frame it asked for.
  EXPECT_EQ(Error_Printing_Busy, SecondPrint2(&page, &image.band, nullptr, 1, 1, &printer));
  EXPECT_TRUE(Logged("[T]SendImagePrintA Error : RegistJobInfo2 NG [usedFrameNum:1]"));
  // The first export takes the third place; the job then goes no further here.
  printctl::SetLegacyThreadStarter(&SecondSeeFramesAndStartNoThread);
  // The first export accepts the third place and registers one frame; the starter then stops it
  // before a thread runs.
  EXPECT_EQ(Error_Something, SecondPrint(&page, &image.band, nullptr, 1, &printer));
  EXPECT_EQ(1, g_secondRegisteredFrames.load());
  // The two jobs registered by hand are deleted, so the slot reads free again.
  for (int32_t jobNo : ahead) printctl::DeleteJobInfo(printer.usbNo, jobNo);
  ExpectNothingRegistered(printer.usbNo);
  EXPECT_TRUE(Completions::Jobs().empty());
  EXPECT_TRUE(Family(0)->printRecord().prints.empty());
}

TEST_F(SecondLegacyPrintTest, EachRefusalHasItsCodeAndLineAndLeavesNothingBehind) {
  const QXDIDinfo series10 = Printer("RF0022", 22);
  const QXDIDinfo series13 = Printer("RF0026", 26);
  // The two infos differ in what they report for matte, which turns the same matte request into
  // refusal 301 or 302.
  const PrinterInfo plain{0x01, 0, 0, 0, 0};
  const PrinterInfo matteOnThinMedia{0x01, 0x100, 63, 0, 0};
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
  // Slots 32 and -1 fail the slot check. Slot 30 passes it but has no device. Printer id 6 maps to
  // series 11, which no thread serves.
  QXDIDinfo farSlot = series10;
  farSlot.usbNo = 32;
  QXDIDinfo negativeSlot = series10;
  negativeSlot.usbNo = -1;
  QXDIDinfo absent = series10;
  absent.usbNo = 30;  // no device there
  QXDIDinfo series11 = series10;
  series11.printerID = 6;

  // Every refusal line starts with this prefix.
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
    // `& 31` maps slot -1 to 31 and slot 32 to 0, so the stored info is written inside the table;
    // a null record uses series 10's slot.
    const int32_t slot = c.printer != nullptr ? c.printer->usbNo & 31 : series10.usbNo;
    StoredInfo(slot) = c.info;
    // Both exports must give the same code and log line for each refusal, and neither may leave a
    // job or print data behind.
    for (bool second : {false, true}) {
      ClearLog();
      const int32_t result = second ? SecondPrint2(c.setP, c.band, c.piep, 1, 1, c.printer)
                                    : SecondPrint(c.setP, c.band, c.piep, 1, c.printer);
      EXPECT_EQ(c.result, result) << (second ? "second export" : "first export");
      EXPECT_TRUE(Logged(c.line)) << c.line;
      ExpectNothingRegistered(slot);
      EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
    }
  }
  // No refusal calls the completion callback.
  EXPECT_TRUE(Completions::Jobs().empty());
}

// The 12-bit page of series 10 and 13: series 10 takes the plain presets unless its printer code has
// bit 0x80, series 13 always the media's, and a matte or multipanel page the over-coat preset; the
// page is what the filter chain's gamma and WMAM steps give.
TEST_F(SecondLegacyPrintTest, TheTwelveBitPageTakesThePresetsOfItsPrinterMediaAndPage) {
  // A multipanel page of version 101 with the band's own size.
  QXAPrinterParams panels = PrinterParams(101, 40, 24);
  panels.flags1 = 0x800;
  panels.multipanel = 1;
  struct Case {
    const char* serial;
    int16_t model;
    PrinterInfo info;
    QXAPrinterParams setP;
    int16_t overcoatMode;
    int presetCode;  // the code of the media presets; -1: series 10's plain presets
  } cases[] = {
      {"WA0022", 22, {0x02, 0x40, 0, 0, 0}, PrinterParams(100, 40, 24), -1, -1},
      {"WB0022", 22, {0x02, 0x80, 0, 0, 0}, PrinterParams(100, 40, 24), -1, 257},
      {"WC0026", 26, {0x02, 0, 0, 0, 0}, PrinterParams(100, 40, 24), -1, 257},
      {"WD0026", 26, {0x02, 0x180, 64, 0, 0}, PrinterParams(100, 40, 24), 258, 259},
      {"WE0026", 26, {0x02, 0x180, 64, 0, 0}, panels, -1, 259},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, c.model);
    StoredInfo(printer.usbNo) = c.info;
    QXAImageEffectParams piep = DefaultEffect(103);
    piep.sharpness0 = 3;
    piep.gamma = 258;
    piep.printMode = 257;
    piep.overcoatMode = c.overcoatMode;
    CallerBand image(40, 24, 40 * 3);
    // A spread of values lets the gamma and sharpness steps show in the samples.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>((i * 53) % 241);
    ASSERT_EQ(Error_NoError, SecondPrint(&c.setP, &image.band, &piep, 2, &printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    ASSERT_EQ(0, Completions::Jobs().back().errCode);

    // The expected page is built with the same presets the job should pick: the plain presets when
    // presetCode is below zero, otherwise the media presets for that code and the stored media
    // type.
    WMAMParams params{};
    const int gammaIndex = GetGammaIndex(piep.gamma);
    if (c.presetCode < 0) {
      SetWMAMParams(&params, gammaIndex, nullptr, piep.sharpness0);
    } else {
      // Block 2 of the second build's presets is for media flags whose upper four bits read 128.
      SetWMAMParamsByMedia(&params, gammaIndex, nullptr, piep.sharpness0, c.presetCode, c.info.mediaType, 0xF0);
    }
    // Runs the band through the filter chain to the 16-bit samples the printer should receive.
    const std::vector<uint16_t> samples = FilterChainPage16(image.pixels, image.band, params, 40, 24);
    ASSERT_FALSE(samples.empty());

    const sim::Print4kRecord record = Family(static_cast<size_t>(&c - cases))->printRecord();
    ASSERT_EQ(1u, record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
    const std::vector<sim::Plane4k>& planes = record.prints[0].planes;
    ASSERT_EQ(3u, planes.size());
    // Series 10 and 13 print 16-bit planes.
    EXPECT_EQ(kDepth16, planes[0].depth);
    EXPECT_EQ(0u, DifferingSamples(planes, samples.data(), 40, 24));
  }
}

TEST_F(SecondLegacyPrintTest, AMattePageGetsItsMattePlaneAndPrinter26sMattePrintOut) {
  // A multipanel page of 64 × 40; its matte plane still takes the panel matte's whole size.
  QXAPrinterParams panels = PrinterParams(101, 64, 40);
  panels.flags1 = 0x800;
  panels.multipanel = 1;
  const struct {
    const char* serial;
    QXAPrinterParams setP;
    uint16_t matteWidth, matteHeight;  // the plane's size: the page's, or the panel matte's whole
  } cases[] = {
      {"MA0026", PrinterParams(100, 64, 40), 64, 40},
      {"MB0026", panels, 1868, 722},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, 26);
    // Matte support is stored for the printer, since the matte page needs it.
    StoredInfo(printer.usbNo) = PrinterInfo{0x02, 0x180, 64, 0, 0};
    QXAImageEffectParams matte = DefaultEffect(103);
    matte.overcoatMode = 258;
    CallerBand image(64, 40, 64 * 3);
    ASSERT_EQ(Error_NoError, SecondPrint(&c.setP, &image.band, &matte, 9, &printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(0, Completions::Jobs().back().errCode);
    const sim::Print4kRecord record = Family(static_cast<size_t>(&c - cases))->printRecord();
    ASSERT_EQ(1u, record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
    const sim::ReceivedPrint4k& print = record.prints[0];
    // Printer 26 sends 'V' as its print-out on a matte page.
    EXPECT_EQ('V', print.printOut);
    ASSERT_TRUE(print.matte.has_value());
    EXPECT_EQ(kDepth16, print.matte->depth);
    EXPECT_EQ(c.matteWidth, print.matte->width);
    EXPECT_EQ(c.matteHeight, print.matte->height);
    ExpectNothingRegistered(printer.usbNo);
  }
}

// The series-4 thread takes the printer for the job's only when its device ID names exactly that model.
TEST_F(SecondLegacyPrintTest, ASeriesFourJobNeedsThePrinterItNames) {
  const struct {
    const char* what;
    int16_t deviceModel;
    int32_t result;
  } cases[] = {{"another model", 3, 1000}, {"its own model", 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Completions::Clear();
    const std::string serial = "S4000" + std::to_string(c.deviceModel);
    // Printer id 5 on a device whose device ID names `deviceModel`; only model 5 is the printer
    // the record names.
    auto function = AddPrinter(serial, 0x0005, std::make_shared<sim::FamilyOldest>(c.deviceModel));
    ASSERT_TRUE(function);
    const int32_t usbNo = printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
    ASSERT_GE(usbNo, 0);
    QXDIDinfo printer{static_cast<int16_t>(usbNo), 5, {}, 0};
    std::memcpy(printer.serialNo, serial.data(), sizeof printer.serialNo);
    CallerBand image(32, 20, 32 * 3);
    const QXAPrinterParams setP = PrinterParams(100, 32, 20);
    // The submission succeeds either way; the mismatch shows only in the thread's callback error
    // code, 1000.
    ASSERT_EQ(Error_NoError, SecondPrint(&setP, &image.band, nullptr, 3, &printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    EXPECT_EQ(c.result, Completions::Jobs().back().errCode);
    EXPECT_EQ(3, Completions::Jobs().back().jobId);
    ExpectNothingRegistered(usbNo);
  }
}

// With sharpness 3, printer 18 gets level 13 in every mode tried, and printer 17 gets 13 only in
// mode 1 and 23 in mode 0.
TEST(SecondLegacyJobRules, SeriesSevenSharpensPrinter18AsInItsFineMode) {
  const struct {
    int16_t printerID;
    int16_t printMode;
    int16_t level;
  } cases[] = {{18, 0, 13}, {17, 0, 23}, {17, 1, 13}, {18, 2, 13}};
  for (const auto& c : cases) {
    printctl::CPrintData job;
    job.idInfo.printerID = c.printerID;
    job.effectParamsA = DefaultEffect(100);
    job.effectParamsA.sharpness0 = 3;
    QX4PrinterParams params{};
    params.printMode = c.printMode;
    EXPECT_EQ(c.level, printctl::Steps24ForSeries(job, 7, params).level) << c.printerID << " mode " << c.printMode;
  }
}

// A matte job needs effect version 103 and over-coat 258. A panel job needs params version 101,
// flags1 0x800 and a nonzero multipanel.
TEST(SecondLegacyJobRules, MatteFromVersion103AndPanelsFromVersion101) {
  const struct {
    const char* what;
    uint32_t effectVer;
    int16_t overcoatMode;
    uint32_t paramsVer;
    uint32_t flags1;
    int16_t multipanel;
    bool matte;
    bool panels;
  } cases[] = {
      {"matte of version 102", 102, 258, 100, 0, 0, false, false},
      {"matte of version 103", 103, 258, 100, 0, 0, true, false},
      {"another over-coat", 103, 257, 100, 0, 0, false, false},
      {"panels of version 101", 103, 258, 101, 0x800, 1, true, true},
      {"panels of version 100", 100, -1, 100, 0x800, 1, false, false},
      {"no panels on the page", 100, -1, 101, 0x800, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    printctl::CPrintData job;
    job.effectParamsA = DefaultEffect(c.effectVer);
    job.effectParamsA.overcoatMode = c.overcoatMode;
    job.printerParamsA = PrinterParams(c.paramsVer, 1868, 722);
    job.printerParamsA.flags1 = c.flags1;
    job.printerParamsA.multipanel = c.multipanel;
    EXPECT_EQ(c.matte, printctl::IsMatteJob(job));
    EXPECT_EQ(c.panels, printctl::IsMultipanelJob(job));
  }
}

}  // namespace
}  // namespace qx::testing
