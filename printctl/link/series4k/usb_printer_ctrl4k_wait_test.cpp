// The print-end wait of the 4k-series command set against scripted and simulated printers, on the
// scaled clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "link/device_path_table.h"
#include "link/qxddat_section.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"
#include "link/series4k/usb_printer_ctrl4k_wait_test_fixture.h"
#include "platform/clock.h"
#include "sim/series4k/family4k.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;
using printctl::CUSBPrinterCtrlBaseMtx;

TEST_F(Ctrl4kWaitTest, PrintEndComesWhenTheJobsFrameIsReleased) {
  CloseForWait();
  // Frame 1 is held, then both frames are held, then only frame 2 is held: only the third poll
  // ends the wait.
  Answer({StatusBlock4k(0, 0, 0x80), StatusBlock4k(0, 0, 0xC0), StatusBlock4k(0, 0, 0x40)});
  ctrl->remainingSheets = 2;
  EXPECT_TRUE(ctrl->WaitforPrintEndA(0x00, 0x80));
  EXPECT_EQ(0, ctrl->remainingSheets);
  // Every poll sends the same status command, and the wait leaves both pipes closed.
  EXPECT_EQ((std::vector<Bytes>(3, kStatusCommand)), Sent());
  ExpectClosed();
}

TEST_F(Ctrl4kWaitTest, ProgressIsReportedOnceTheJobIsSeenPrinting) {
  CloseForWait();
  ctrl->totalSheets = 3;
  ctrl->remainingSheets = 3;
  ctrl->userData = 77;
  ctrl->progressCallback = RecordWaitProgress;
  // Trace: 0x81 keeps the job unseen, so the printing block's 2 sheets are ignored. 0x80 shows the
  // job, and 'C' then counts 2 of 3 (printed 1). Next, 1 gives printed 2, and 0 gives no call.
  // 0x00 frees the frames.
  Answer({
      StatusBlock4k(0, 2, 0x81),    // the printer is not yet at this job
      StatusBlock4k('P', 2, 0x81),  // printing, but not this job
      StatusBlock4k(0, 2, 0x80),    // this job, not yet printing
      StatusBlock4k('C', 2, 0x80),  // printing: the first sheet is out
      StatusBlock4k(0, 1, 0x80),
      StatusBlock4k(0, 1, 0x80),
      StatusBlock4k(0, 0, 0x80),  // the last sheet: no progress call, the end is near
      StatusBlock4k(0, 0, 0x00),
  });
  EXPECT_TRUE(ctrl->WaitforPrintEndA(0x00, 0x80));
  // One poll per scripted answer; the wait stopped at the last one.
  EXPECT_EQ(8u, StatusPolls());
  const int32_t slot = usbNo;
  EXPECT_EQ((std::vector<ProgressCall>{{0, 0, slot, 77, 1}, {0, 0, slot, 77, 2}}), g_progressCalls);
}

TEST_F(Ctrl4kWaitTest, JobIsAlsoSeenByItsSharedJobNumber) {
  const struct {
    int32_t jobId;
    size_t calls;
  } cases[] = {{5, 1}, {6, 0}, {-2, 0}};
  // With jobId 5, the shared job number shows the job despite the pending flag, so the drop from 2
  // to 1 is reported. Jobs 6 and -2 never match and get no call. Flags 0x01 hold no frame, so each
  // case ends.
  printctl::GetQxddat()->JobNoTable[usbNo][0] = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jobId);
    Reopen();
    CloseForWait();
    g_progressCalls.clear();
    ctrl->jobId = c.jobId;
    ctrl->totalSheets = ctrl->remainingSheets = 2;
    ctrl->progressCallback = RecordWaitProgress;
    Answer({StatusBlock4k('P', 2, 0x81), StatusBlock4k('P', 1, 0x81), StatusBlock4k(0, 0, 0x01)});
    EXPECT_TRUE(ctrl->WaitforPrintEndA(0x00, 0x80));
    EXPECT_EQ(c.calls, g_progressCalls.size());
  }
}

// A warning keeps polling and an error stops it, unless the same block frees the frame. For
// printer 19, only flags 0x77 end the wait, so 0xFF and 0x00 poll on.
TEST_F(Ctrl4kWaitTest, PrintEndGoesOnThroughPrintingAndWarningsAndStopsAtAnError) {
  const struct {
    const char* name;
    int16_t printerID;
    std::vector<Bytes> blocks;
    uint16_t before, after;
    bool ended;
    int32_t error;
  } cases[] = {
      {"warning", 180, {StatusBlock4k(0, 0, 0x80, 0, 0, 0, 0x1000), StatusBlock4k(0, 0, 0x40)}, 0x00, 0x80, true, 0},
      {"error", 180, {StatusBlock4k(0, 0, 0x80, 0x0800)}, 0x00, 0x80, false, 1013},
      {"error with the frame freed", 180, {StatusBlock4k(0, 0, 0x40, 0x0800)}, 0x00, 0x80, true, 0},
      {"no frame taken", 180, {StatusBlock4k(0, 0, 0x80), StatusBlock4k(0, 0, 0x40), StatusBlock4k(0, 0, 0x00)},
       0x80, 0x80, true, 0},
      {"series 8 printing", 19, {StatusBlock4k(0, 0, 0xFF), StatusBlock4k(0, 0, 0x00), StatusBlock4k(0, 0, 0x77)},
       0x00, 0x00, true, 0},
      {"series 8 error", 19, {StatusBlock4k(0, 0, 0x00, 0, 0x02)}, 0x00, 0x00, false, 1005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen(c.printerID);
    CloseForWait();
    // Cleared after Reopen, so StatusPolls counts only this case's polls.
    device->ClearRecord();
    for (const Bytes& block : c.blocks) family->AnswerNextWrite(block);
    EXPECT_EQ(c.ended, ctrl->WaitforPrintEndA(c.before, c.after));
    EXPECT_EQ(c.error, ctrl->GetLastError());
    EXPECT_EQ(c.blocks.size(), StatusPolls());
    // No scripted answer is left over: each case stops exactly at its last block.
    EXPECT_EQ(0u, family->queuedWriteAnswers());
    ExpectClosed();
  }
}

TEST_F(Ctrl4kWaitTest, PrintEndFailsOnAFailedStatusRead) {
  CloseForWait();
  // The two-byte reply is too short for a status block, so the second read fails.
  Answer({StatusBlock4k(0, 0, 0x80), {'0', '.'}});
  EXPECT_FALSE(ctrl->WaitforPrintEndA(0x00, 0x80));
  EXPECT_EQ(Error_Busy, ctrl->GetLastError());
  ExpectClosed();
}

TEST_F(Ctrl4kWaitTest, PrintEndFailsWhenThePrinterStaysTakenFor80Seconds) {
  CloseForWait();
  // While this controller holds the printer's pipes, each reopen in the wait fails. The wait gives
  // up only after about 80 s and sends nothing.
  CUSBPrinterCtrlBaseMtx holder(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(holder.OpenBulk("USB"));
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(ctrl->WaitforPrintEndA(0x00, 0x80));
  EXPECT_EQ(printctl::kErrorPortBusy, ctrl->GetLastError());
  EXPECT_GE(plat::GetTickCount() - start, 80000u);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Ctrl4kWaitTest, PrintEndGivesUpAfter180SecondsWithoutASheet) {
  // The printer stays at 2 sheets while printing with frame 1 held, so no drop ever restarts the
  // 180 s bound.
  auto printer = std::make_shared<sim::Family4k>(180);
  sim::Status4k status;
  status.stage = 'P';
  status.remainingSheets = 2;
  status.memoryFlags = 0x80;
  printer->SetStatus(status);
  auto simulated = AddSimulated(printer);
  ASSERT_TRUE(simulated->CloseBulk());
  simulated->totalSheets = simulated->remainingSheets = 2;
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(simulated->WaitforPrintEndA(0x00, 0x80));
  const uint32_t took = plat::GetTickCount() - start;
  EXPECT_EQ(Error_Something, simulated->GetLastError());
  EXPECT_GE(took, 180000u);
  // The upper limit shows that the wait stops near the bound instead of running on.
  EXPECT_LT(took, 200000u);
  // It kept asking all along; how many times depends on how fast this machine answers each poll.
  EXPECT_GT(Function("4K0100")->bulkOutTransfers().size(), 20u);
}

TEST_F(Ctrl4kWaitTest, EachSheetGivesThePrintEndAnother180Seconds) {
  auto printer = std::make_shared<sim::Family4k>(180);
  sim::Status4k sheet;
  sheet.stage = 'P';
  sheet.memoryFlags = 0x80;
  sim::Status4k done;
  done.memoryFlags = 0x40;
  std::vector<sim::StatusPhase4k> script;
  // 150 s at 3 sheets, then 150 s at 2, then frame 1 free. The drop to 2 restarts the bound, so
  // the wait outlasts 180 s.
  for (uint16_t left : {3, 2}) {
    sheet.remainingSheets = left;
    script.push_back({sheet, 0, 150000});
  }
  script.push_back({done});
  printer->SetStatusScript(script);
  auto simulated = AddSimulated(printer);
  ASSERT_TRUE(simulated->CloseBulk());
  simulated->totalSheets = simulated->remainingSheets = 3;
  simulated->progressCallback = RecordWaitProgress;
  simulated->userData = 9;
  const uint32_t start = plat::GetTickCount();
  EXPECT_TRUE(simulated->WaitforPrintEndA(0x00, 0x80));
  // Past one bound of 180 s: the sheet that came out gave the wait a fresh one. (The script's first
  // sheet began when it was set, which on a loaded machine may be a while before the wait.)
  EXPECT_GT(plat::GetTickCount() - start, 180000u);
  // 3 to 2 is reported as printed 1. The drop to 0 in the last poll is not reported, since that
  // poll ends the wait.
  EXPECT_EQ((std::vector<ProgressCall>{{0, 0, simulated->GetPrinterIndex(), 9, 1}}), g_progressCalls);
}

}  // namespace
}  // namespace qx::testing
