// The checks of QXUASendImagePrint's older-series road: every refusal gives its code and its line,
// leaves nothing registered and calls nothing back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "api/legacy_print/legacy_job.h"
#include "api/legacy_print/legacy_print_test_fixture.h"
#include "engines/engine_globals.h"
#include "engines/print_data.h"
#include "engines/print_data_list.h"
#include "link/job_info_table.h"

namespace qx::testing {
namespace {

// A thread starter that never starts a thread. The export therefore reaches its CreateThread
// failure after the job was already registered and filled.
plat::Handle NoThread(plat::ThreadProc, void*, uint32_t*) { return plat::kInvalidHandle; }

// The frames the job was registered with, seen as its thread would start; the thread then does not.
std::atomic<int32_t> g_registeredFrames{-1};
// Reads the frame count registered for the job the export would hand its thread, then declines to
// start the thread. This lets the test check frame counts without any printing.
plat::Handle SeeFramesAndStartNoThread(plat::ThreadProc, void* arg, uint32_t*) {
  const auto* job = static_cast<const printctl::CPrintData*>(arg);
  int32_t frames = -1;
  printctl::GetUsedFrameNum(frames, job->idInfo.usbNo, job->jobSeqId);
  g_registeredFrames = frames;
  return plat::kInvalidHandle;
}

// Restores the default thread starter after every test, so a swapped starter cannot stop later
// tests' jobs from running.
class OlderRoadTest : public LegacyPrintTest {
 protected:
  void TearDown() override {
    printctl::SetLegacyThreadStarter(nullptr);
    LegacyPrintTest::TearDown();
  }
};

TEST_F(OlderRoadTest, EachRefusalHasItsCodeAndLeavesNothingBehind) {
  const QXDIDinfo series10 = Printer("RA0170", 0x0170, 170);
  const QXDIDinfo series12 = Printer("RB0180", 0x0180, 180);
  const QXDIDinfo series13 = Printer("RC0182", 0x0180, 182);  // no sorter beside it
  const printctl::PrinterInfo plain{0x01, 0, 0, 0, 0};
  // The matte code bit is set, but with media back info 63 the matte check refuses the job with
  // 302.
  const printctl::PrinterInfo matteNoBack{0x01, printctl::kMatteCodeBit, 63, 0, 0};
  const printctl::PrinterInfo matteMedia{0x81, 0, 0, 0, 0};  // media that needs no printer support

  CallerBand image(32, 20, 32 * 3);
  const QXAPrinterParams page = PrinterParams(210, 32, 20);
  QXAImageEffectParams matte = DefaultEffect(103);
  // Over-coat mode 258 makes this effect record a matte job for the checks below.
  matte.overcoatMode = 258;
  QXAImageEffectParams badEffect = DefaultEffect(103);
  // A sharpness of 6 fails the effect record check.
  badEffect.sharpness1 = 6;
  // A page 4 pixels wide fails the check's minimum width of 6.
  QXAPrinterParams narrow = PrinterParams(210, 4, 20);
  QXAPrinterParams multipanel = page;
  multipanel.flags1 = 0x800;
  multipanel.multipanel = 1;
  QXDIDinfo farSlot = series10;
  // Slot 32 lies past the slots 0..31 that the parameter check accepts.
  farSlot.usbNo = 32;
  QXDIDinfo absent = series10;
  absent.usbNo = 30;  // no device there
  QXDIDinfo series11 = series10;
  // PrinterID 6 maps to series 11, which no older-series thread serves.
  series11.printerID = 6;

  struct Case {
    const char* what;
    const QXDIDinfo* printer;
    const QXAPrinterParams* setP;
    const QXDBandImageParams* band;
    const QXAImageEffectParams* piep;
    int32_t nJid;
    printctl::PrinterInfo info;
    int32_t result;
    std::string line;
  };
  // The cases match only the start of a log line, because most lines carry further fields after
  // this prefix.
  const std::string p = "[T]SendImagePrintA Error : ";
  const Case cases[] = {
      {"no band", &series10, &page, nullptr, nullptr, 1, plain, 201, p + "CheckParam NG [pBandImage:0,"},
      {"slot past 31", &farSlot, &page, &image.band, nullptr, 1, plain, 201, p + "CheckParam NG [pBandImage:"},
      {"bad effect record", &series10, &page, &image.band, &badEffect, 1, plain, 201,
       p + "CheckQXAImageEffectParams NG"},
      {"page narrower than 6", &series10, &narrow, &image.band, nullptr, 1, plain, 201,
       p + "CheckParam NG [printPixel:(4,20)]"},
      {"sorter job number 0", &series13, &page, &image.band, nullptr, 0, plain, 201, p + "JobNo NG [nJid:0]"},
      {"sorter job number 32768", &series13, &page, &image.band, nullptr, 32768, plain, 201,
       p + "JobNo NG [nJid:32768]"},
      {"matte without printer support", &series12, &page, &image.band, &matte, 1, plain, 301,
       p + "Matte Not Supported [mediaType:1, printerCode01:0]"},
      {"matte on thin media", &series12, &page, &image.band, &matte, 1, matteNoBack, 302,
       p + "Matte Not Supported [mediaType:1, printerCode01:256, mediaBackInfo:63]"},
      {"multipanel without printer support", &series12, &multipanel, &image.band, nullptr, 1, matteMedia, 201,
       p + "Multipanel Not Supported [printerCode01:0]"},
      {"printer gone", &absent, &page, &image.band, nullptr, 1, plain, 100, p + "IsConnectPrinter NG"},
      {"sorter printer without its sorter", &series13, &page, &image.band, nullptr, 32767, plain, 100,
       p + "IsConnectSorter NG"},
      {"series no thread serves", &series11, &page, &image.band, nullptr, 1, plain, 1018,
       p + "Not Supported [SeriesID:11]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Masking keeps the stored info and the later checks on a real slot. The far slot 32 gives 32
    // & 31 = 0.
    StoredInfo(c.printer->usbNo & 31) = c.info;
    ClearLog();
    // A null band cannot pass through Print's reference, so an empty band goes in here. The raw
    // export is then called again with a null pointer below.
    EXPECT_EQ(c.result, Print(*c.setP, c.band ? *c.band : QXDBandImageParams{}, c.piep, c.nJid, *c.printer));
    if (c.band == nullptr) {
      EXPECT_EQ(c.result, QXUASendImagePrint(c.setP, nullptr, c.piep, 0, &Completions::Callback, c.nJid, c.printer));
    }
    bool logged = false;
    // Any log line that starts with the case's text counts as a match.
    for (const std::string& line : LogMessages()) logged = logged || line.rfind(c.line, 0) == 0;
    EXPECT_TRUE(logged) << c.line;
    // Every refusal must leave both job tables of the slot free and no print data queued.
    ExpectNothingRegistered(c.printer->usbNo & 31);
    EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  }
  // Matte media needs no printer support, and the job is queued.
  StoredInfo(series12.usbNo) = matteMedia;
  // Job id 5 tells this job's final callback apart from any earlier call.
  EXPECT_EQ(Error_NoError, Print(page, image.band, &matte, 5, series12));
  ASSERT_TRUE(Completions::WaitFor(1));
  ASSERT_TRUE(JobThreadsEnd());
  EXPECT_EQ(5, FinalCall().jobId);
}

TEST_F(OlderRoadTest, AFullQueueOrAThreadThatCannotStartQueuesNothing) {
  const QXDIDinfo printer = Printer("RD0014", 0x0014, 14);
  CallerBand image(32, 20, 32 * 3);
  const QXAPrinterParams page = PrinterParams(100, 32, 20);

  // Three jobs ahead fill the printer's queue.
  int32_t held[3] = {};
  // Each registration takes one frame. With the three jobs ahead holding the queue, the next job
  // is refused as busy.
  for (int32_t& jobNo : held) ASSERT_TRUE(printctl::RegistJobInfo(printer, jobNo, 1));
  ClearLog();
  EXPECT_EQ(Error_Printing_Busy, Print(page, image.band, nullptr, 1, printer));
  const std::vector<std::string> lines = LogMessages();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
                                   "[T]SendImagePrintA Error : RegistJobInfo NG [usedFrameNum:1]\r\n"));
  // Freeing the held jobs lets the second part register the job again.
  for (int32_t jobNo : held) printctl::DeleteJobInfo(printer.usbNo, jobNo);

  // The job was registered and filled; a thread that does not start takes it all back, and the
  // export says so whatever the checks before gave.
  printctl::SetLegacyThreadStarter(&NoThread);
  ClearLog();
  // Error_Something is expected even though every check passed, because the failed thread start
  // decides the result.
  EXPECT_EQ(Error_Something, Print(page, image.band, nullptr, 1, printer));
  const std::vector<std::string> after = LogMessages();
  EXPECT_NE(after.end(), std::find(after.begin(), after.end(), "[T]SendImagePrintA Error : CreateThread NG\r\n"));
  ExpectNothingRegistered(printer.usbNo);
  EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  // Gives any late callback time to arrive before the test checks that none came.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(Completions::Jobs().empty()) << "nothing calls back a job that never ran";
  // No picture was written, so nothing reached the printer.
  EXPECT_TRUE(Family()->printRecord().prints.empty());
}

TEST_F(OlderRoadTest, AJobTakesBothFramesWhenItsPageNeedsThem) {
  const QXDIDinfo series5 = Printer("FA0014", 0x0014, 14);
  const QXDIDinfo series12 = Printer("FB0180", 0x0180, 180);
  const QXDIDinfo series8 = Printer("FC0019", 0x0019, 19);
  // Matte and multipanel bits with back info 64 let the series-12 cases pass the checks and reach
  // registration.
  StoredInfo(series12.usbNo) =
      printctl::PrinterInfo{0x81, printctl::kMatteCodeBit | printctl::kMultipanelCodeBit, 64, 0, 0};
  QXAImageEffectParams twoFrameMode = DefaultEffect(103);
  twoFrameMode.printMode = 258;
  QXAImageEffectParams matte = DefaultEffect(103);
  matte.overcoatMode = 258;
  // Multipanel pages 1868 wide. With record version 210, heights 5448 and 3652 take both frames
  // and 1200 takes one; version 200 takes one whatever the height.
  const auto panels = [](uint32_t ver, int16_t height) {
    QXAPrinterParams p = PrinterParams(ver, 1868, height);
    p.flags1 = 0x800;
    p.multipanel = 1;
    return p;
  };
  struct Case {
    const char* what;
    const QXDIDinfo* printer;
    QXAPrinterParams setP;
    const QXAImageEffectParams* piep;
    int32_t frames;
  } cases[] = {
      {"one page", &series5, PrinterParams(100, 32, 20), nullptr, 1},
      {"the two-frame print mode", &series5, PrinterParams(100, 32, 20), &twoFrameMode, 2},
      {"a printer of one frame", &series8, PrinterParams(100, 32, 20), nullptr, 2},
      {"a matte page", &series12, PrinterParams(210, 32, 20), &matte, 2},
      {"a full page of panels", &series12, panels(210, 5448), nullptr, 2},
      {"the shorter full page of panels", &series12, panels(210, 3652), nullptr, 2},
      {"another page of panels", &series12, panels(210, 1200), nullptr, 1},
      {"panels in a record before their version", &series12, panels(200, 5448), nullptr, 1},
  };
  // Every job here stops at thread start, so each returns Error_Something and gives its frames
  // back.
  printctl::SetLegacyThreadStarter(&SeeFramesAndStartNoThread);
  CallerBand image(32, 20, 32 * 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset so that a job that never reached the starter shows -1 rather than the previous case's
    // count.
    g_registeredFrames = -1;
    EXPECT_EQ(Error_Something, Print(c.setP, image.band, c.piep, 1, *c.printer));
    EXPECT_EQ(c.frames, g_registeredFrames.load());
    ExpectNothingRegistered(c.printer->usbNo);
  }
}

}  // namespace
}  // namespace qx::testing
