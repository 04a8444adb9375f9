// The print-end and frame waits of the 4k-series command set against scripted and simulated
// printers, on the scaled clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "clock.h"
#include "link/device_path_table.h"
#include "link/qxddat_section.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"
#include "sim/series4k/family4k.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;
using printctl::CUSBPrinterCtrlBaseMtx;

using ProgressCall = std::array<int32_t, 5>;
std::vector<ProgressCall> g_progressCalls;

void QX_CALL RecordWaitProgress(int32_t a, int32_t b, int32_t printer, int32_t userData, int32_t printed) {
  g_progressCalls.push_back({a, b, printer, userData, printed});
}

const Bytes kStatusCommand = {0x1B, 'V', '0', 0x00};

// The fixture of these tests; with `kPrinterMoved`, a second printer is added and the two slots' paths
// are swapped: the controller's printer is then at the other's slot.
template <bool kPrinterMoved>
class Ctrl4kWaitFixture : public Printer4kCtrlTest {
 protected:
  void SetUp() override {
    Printer4kCtrlTest::SetUp();
    g_progressCalls.clear();
    if constexpr (kPrinterMoved) {
      other = std::make_shared<Scripted4kPrinter>();
      otherSlot = AddRegistered4kPrinter("4K0002", other);
      ASSERT_GE(otherSlot, 0);
      ASSERT_NE(usbNo, otherSlot);
      printctl::DevicePathRecord* paths = printctl::GetQxddat()->DevicePathTable;
      std::swap(paths[usbNo].path, paths[otherSlot].path);
    }
  }

  // The caller of the print-end wait has closed the printer after the print-out.
  void CloseForWait() { ASSERT_TRUE(ctrl->ClosePort()); }

  void ExpectClosed() {
    EXPECT_FALSE(ctrl->IsBulkHandleOpen(1));
    EXPECT_FALSE(ctrl->IsBulkHandleOpen(2));
    for (int pipe = 0; pipe < 4; ++pipe) EXPECT_EQ(0, busy(usbNo).pipe[pipe]) << pipe;
  }

  size_t StatusPolls() const {
    const std::vector<Bytes> sent = Sent();
    return static_cast<size_t>(std::count(sent.begin(), sent.end(), kStatusCommand));
  }

  // A second printer answered by the 4k-series simulator, and a controller that holds its pipes
  // as after a print-out.
  std::unique_ptr<CUSBPrinterCtrl4k> AddSimulated(std::shared_ptr<sim::Family4k> printer) {
    const int32_t slot = AddRegistered4kPrinter("4K0100", std::move(printer));
    EXPECT_GE(slot, 0);
    auto made = MakeCtrl(slot);
    EXPECT_TRUE(made->OpenBulk("USB"));
    return made;
  }

  // The second printer, when the controller's has moved.
  std::shared_ptr<Scripted4kPrinter> other;
  int32_t otherSlot = -1;
};

using Ctrl4kWaitTest = Ctrl4kWaitFixture<false>;

TEST_F(Ctrl4kWaitTest, PrintEndComesWhenTheJobsFrameIsReleased) {
  CloseForWait();
  Answer({StatusBlock4k(0, 0, 0x80), StatusBlock4k(0, 0, 0xC0), StatusBlock4k(0, 0, 0x40)});
  ctrl->remainingSheets = 2;
  EXPECT_TRUE(ctrl->WaitforPrintEndA(0x00, 0x80));
  EXPECT_EQ(0, ctrl->remainingSheets);
  EXPECT_EQ((std::vector<Bytes>(3, kStatusCommand)), Sent());
  ExpectClosed();
}

TEST_F(Ctrl4kWaitTest, ProgressIsReportedOnceTheJobIsSeenPrinting) {
  CloseForWait();
  ctrl->totalSheets = 3;
  ctrl->remainingSheets = 3;
  ctrl->userData = 77;
  ctrl->progressCallback = RecordWaitProgress;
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
  EXPECT_EQ(8u, StatusPolls());
  const int32_t slot = usbNo;
  EXPECT_EQ((std::vector<ProgressCall>{{0, 0, slot, 77, 1}, {0, 0, slot, 77, 2}}), g_progressCalls);
}

TEST_F(Ctrl4kWaitTest, JobIsAlsoSeenByItsSharedJobNumber) {
  const struct {
    int32_t jobId;
    size_t calls;
  } cases[] = {{5, 1}, {6, 0}, {-2, 0}};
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
    device->ClearRecord();
    for (const Bytes& block : c.blocks) family->AnswerNextWrite(block);
    EXPECT_EQ(c.ended, ctrl->WaitforPrintEndA(c.before, c.after));
    EXPECT_EQ(c.error, ctrl->GetLastError());
    EXPECT_EQ(c.blocks.size(), StatusPolls());
    EXPECT_EQ(0u, family->queuedWriteAnswers());
    ExpectClosed();
  }
}

TEST_F(Ctrl4kWaitTest, PrintEndFailsOnAFailedStatusRead) {
  CloseForWait();
  Answer({StatusBlock4k(0, 0, 0x80), {'0', '.'}});
  EXPECT_FALSE(ctrl->WaitforPrintEndA(0x00, 0x80));
  EXPECT_EQ(Error_Busy, ctrl->GetLastError());
  ExpectClosed();
}

TEST_F(Ctrl4kWaitTest, PrintEndFailsWhenThePrinterStaysTakenFor80Seconds) {
  CloseForWait();
  CUSBPrinterCtrlBaseMtx holder(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(holder.OpenBulk("USB"));
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(ctrl->WaitforPrintEndA(0x00, 0x80));
  EXPECT_EQ(printctl::kErrorPortBusy, ctrl->GetLastError());
  EXPECT_GE(plat::GetTickCount() - start, 80000u);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Ctrl4kWaitTest, PrintEndGivesUpAfter180SecondsWithoutASheet) {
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
  // Well past one bound of 180 s: the sheet that came out at 150 s gave the wait a fresh one.
  EXPECT_GT(plat::GetTickCount() - start, 250000u);
  EXPECT_EQ((std::vector<ProgressCall>{{0, 0, simulated->GetPrinterIndex(), 9, 1}}), g_progressCalls);
}

// The frame wait reads the status and then the memory flags, each an ESC V '0' exchange.
std::vector<Bytes> FramePoll(uint8_t flags, uint16_t d = 0, uint16_t e = 0) {
  return {StatusBlock4k(0, 0, flags, d, 0, 0, e), StatusBlock4k(0, 0, flags, d, 0, 0, e)};
}

void AnswerPolls(Scripted4kPrinter& printer, std::initializer_list<std::vector<Bytes>> polls) {
  for (const auto& poll : polls) {
    for (const Bytes& block : poll) printer.AnswerNextWrite(block);
  }
}

TEST_F(Ctrl4kWaitTest, FrameWaitEndsOnceTheJobsFrameIsFree) {
  // The controller still holds the printer from the print-out: the wait closes it first.
  AnswerPolls(*family, {FramePoll(0xC0), FramePoll(0x80), FramePoll(0x40)});
  const uint32_t start = plat::GetTickCount();
  EXPECT_TRUE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_GE(plat::GetTickCount() - start, 1000u);
  EXPECT_EQ(6u, StatusPolls());
  EXPECT_EQ(usbNo, ctrl->GetPrinterIndex());
  ExpectClosed();
}

TEST_F(Ctrl4kWaitTest, FrameWaitTakesWarningsAndFailsOnPrinterErrors) {
  const struct {
    const char* name;
    int16_t printerID;
    std::vector<Bytes> blocks;
    bool freed;
    int32_t error;
    size_t polls;
  } cases[] = {
      {"warning", 180, FramePoll(0x00, 0, 0x1000), true, 1011, 2},
      {"error", 180, {StatusBlock4k(0, 0, 0x00, 0x0800)}, false, 1013, 1},
      {"printing is no state to wait in", 19, {StatusBlock4k(0, 0, 0xFF)}, false, 102, 1},
      {"memory read fails", 180, {StatusBlock4k(0, 0, 0x00), {'0', '.', 0}}, false, Error_Busy, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen(c.printerID);
    device->ClearRecord();
    for (const Bytes& block : c.blocks) family->AnswerNextWrite(block);
    EXPECT_EQ(c.freed, ctrl->WaitForMemory(0x00, 0x80));
    EXPECT_EQ(c.error, ctrl->GetLastError());
    EXPECT_EQ(c.polls, StatusPolls());
    ExpectClosed();
  }
}

TEST_F(Ctrl4kWaitTest, FrameWaitGivesUpOnAFrameThatIsNeverFreed) {
  for (uint8_t flags : {0x80, 0xC0}) {
    SCOPED_TRACE(int(flags));
    auto printer = std::make_shared<sim::Family4k>(180);
    sim::Status4k status;
    status.memoryFlags = flags;
    printer->SetStatus(status);
    simulator().RemoveDevice("4K0100");
    auto simulated = AddSimulated(printer);
    ASSERT_TRUE(simulated->IsHandleOpen(3));
    // A wait without a bound of its own would poll for good: the printer goes away after a while,
    // so that such a wait ends, late and with another error.
    std::atomic<bool> ended = false;
    std::thread unplug([&] {
      const uint32_t since = plat::GetTickCount();
      while (!ended && plat::GetTickCount() - since < 150000) plat::Sleep(100);
      if (!ended) simulator().RemoveDevice("4K0100");
    });
    const uint32_t start = plat::GetTickCount();
    EXPECT_FALSE(simulated->WaitForMemory(0x00, 0x80));
    const uint32_t took = plat::GetTickCount() - start;
    ended = true;
    unplug.join();
    EXPECT_EQ(printctl::kErrorPortBusy, simulated->GetLastError());
    EXPECT_GE(took, 80000u);
    EXPECT_LT(took, 100000u);
    const auto function = Function("4K0100");
    EXPECT_TRUE(function && function->bulkOutTransfers().size() > 10) << "the frame was not polled";
  }
}

TEST_F(Ctrl4kWaitTest, FrameWaitFailsWith104WhenThePrinterStaysTaken) {
  ASSERT_TRUE(ctrl->ClosePort());
  CUSBPrinterCtrlBaseMtx holder(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(holder.OpenBulk("USB"));
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_EQ(printctl::kErrorPortBusy, ctrl->GetLastError());
  EXPECT_GE(plat::GetTickCount() - start, 80000u);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Ctrl4kWaitTest, FrameWaitFailsWith100WhenThePrinterIsNowhere) {
  printctl::ResetDevicePaths();
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_EQ(Error_DeviceNotFound, ctrl->GetLastError());
  EXPECT_LT(plat::GetTickCount() - start, 80000u);
  EXPECT_EQ(usbNo, ctrl->GetPrinterIndex());
}

using Ctrl4kMovedPrinterTest = Ctrl4kWaitFixture<true>;

TEST_F(Ctrl4kMovedPrinterTest, FrameWaitFollowsThePrinterToItsNewSlot) {
  AnswerPolls(*family, {FramePoll(0x40)});
  EXPECT_TRUE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_EQ(otherSlot, ctrl->GetPrinterIndex());
  EXPECT_EQ(2u, StatusPolls());
  EXPECT_TRUE(Function("4K0002")->bulkOutTransfers().empty());
}

TEST_F(Ctrl4kMovedPrinterTest, FrameWaitRetriesWhileTheNewSlotIsTaken) {
  ASSERT_TRUE(ctrl->ClosePort());
  auto holder = std::make_unique<CUSBPrinterCtrlBaseMtx>(static_cast<int16_t>(otherSlot));
  ASSERT_TRUE(holder->OpenBulk("USB"));
  AnswerPolls(*family, {FramePoll(0x40)});
  std::thread release([&] {
    plat::Sleep(2000);
    holder.reset();
  });
  const uint32_t start = plat::GetTickCount();
  EXPECT_TRUE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_GE(plat::GetTickCount() - start, 2000u);
  release.join();
  EXPECT_EQ(otherSlot, ctrl->GetPrinterIndex());
}

TEST_F(Ctrl4kMovedPrinterTest, FrameWaitFailsWhenThePrinterIsAtNoSlot) {
  std::strcpy(printctl::GetQxddat()->DevicePathTable[otherSlot].path, "\\\\?\\usb#gone");
  EXPECT_FALSE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_EQ(Error_DeviceNotFound, ctrl->GetLastError());
  EXPECT_EQ(usbNo, ctrl->GetPrinterIndex());
}

}  // namespace
}  // namespace qx::testing
