// The full build's frame wait of the 4k-series command set: it polls the printer's memory flags until
// the job's frame is free, following the printer to another slot, on the scaled clock.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include "link/device_path_table.h"
#include "link/qxddat_section.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"
#include "link/series4k/usb_printer_ctrl4k_wait_test_fixture.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;
using printctl::CUSBPrinterCtrlBaseMtx;

// The frame wait reads the status and then the memory flags, each an ESC V '0' exchange.
std::vector<Bytes> FramePoll(uint8_t flags, uint16_t d = 0, uint16_t e = 0) {
  // Both blocks are the same answer: the first goes to the ReadStatus exchange and the second to
  // the GetMemoryStatusData exchange of one WaitForMemory poll. The flags, d and e fill the same
  // positions of StatusBlock4k in both.
  return {StatusBlock4k(0, 0, flags, d, 0, 0, e), StatusBlock4k(0, 0, flags, d, 0, 0, e)};
}

// Queues every block of every poll, in order, one answer per written exchange. Three FramePoll
// entries therefore queue six answers.
void AnswerPolls(Scripted4kPrinter& printer, std::initializer_list<std::vector<Bytes>> polls) {
  for (const auto& poll : polls) {
    for (const Bytes& block : poll) printer.AnswerNextWrite(block);
  }
}

TEST_F(Ctrl4kWaitTest, FrameWaitEndsOnceTheJobsFrameIsFree) {
  // The controller still holds the printer from the print-out: the wait closes it first.
  AnswerPolls(*family, {FramePoll(0xC0), FramePoll(0x80), FramePoll(0x40)});
  const uint32_t start = plat::GetTickCount();
  // The first two polls leave the frame busy, so each is followed by a kFramePollPause of 500,
  // which is at least 1000 ticks in all. The third poll's flags release the frame, and the wait
  // returns true.
  EXPECT_TRUE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_GE(plat::GetTickCount() - start, 1000u);
  // Six exchanges are three polls of two each, so the loop stopped at the first poll that freed
  // the frame and read nothing more.
  EXPECT_EQ(6u, StatusPolls());
  // OpenBulkAt succeeded at the controller's own slot on every pass, so OpenBulkElsewhere never
  // moved the printer index.
  EXPECT_EQ(usbNo, ctrl->GetPrinterIndex());
  ExpectClosed();
}

// Each case gives the printer's answers for one wait, whether the wait succeeds, the last error
// left behind and how many exchanges were made. In the warning case, ReadStatus returns
// kStatusWarning, which the loop lets through; its error stays the last error even though the
// frame is found free. A reply other than no-error or warning closes the port after one exchange.
// A short memory reply fails GetMemoryStatusData after two exchanges.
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
    // Reopening with the case's printer id and clearing the record makes each case start open, as
    // after a print-out, and count only its own exchanges.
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
  // Both flag values keep the frame busy on every poll. Only the frameBusySince bound can end the
  // wait, because the reopen clock is reset after each poll.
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
    // The thread checks every 100 ticks and stops once `ended` is set. The join before the next
    // flag value keeps it from removing the device the next pass adds under the same name.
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
    EXPECT_LT(took, 150000u);  // before the printer went away
    const auto function = Function("4K0100");
    // More than ten bulk-out transfers show that the loop kept reopening and polling until its
    // bound, rather than failing on the first open.
    EXPECT_TRUE(function && function->bulkOutTransfers().size() > 10) << "the frame was not polled";
  }
}

// The holder keeps the port, so OpenBulkAt fails with kErrorPortBusy and the loop skips
// OpenBulkElsewhere. It sleeps kReopenPeriod between tries until the reopen bound passes. No
// exchange is ever written.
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

// With an empty path table, the open fails with an error other than port-busy. The loop returns
// that error at once instead of retrying, and the index stays where it was.
TEST_F(Ctrl4kWaitTest, FrameWaitFailsWith100WhenThePrinterIsNowhere) {
  printctl::ResetDevicePaths();
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_EQ(Error_DeviceNotFound, ctrl->GetLastError());
  EXPECT_LT(plat::GetTickCount() - start, 80000u);
  EXPECT_EQ(usbNo, ctrl->GetPrinterIndex());
}

// The printer is no longer at the controller's own slot. OpenBulkAt fails without a port-busy
// error, so OpenBulkElsewhere finds it at otherSlot, which then becomes the printer index. No poll
// goes to the function named 4K0002.
TEST_F(Ctrl4kMovedPrinterTest, FrameWaitFollowsThePrinterToItsNewSlot) {
  AnswerPolls(*family, {FramePoll(0x40)});
  EXPECT_TRUE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_EQ(otherSlot, ctrl->GetPrinterIndex());
  EXPECT_EQ(2u, StatusPolls());
  EXPECT_TRUE(Function("4K0002")->bulkOutTransfers().empty());
}

// While the holder keeps otherSlot, the open there fails with kErrorPortBusy and the loop sleeps
// and retries. Once the holder is destroyed after 2000 ticks, the next try opens it and one poll
// frees the frame.
TEST_F(Ctrl4kMovedPrinterTest, FrameWaitRetriesWhileTheNewSlotIsTaken) {
  ASSERT_TRUE(ctrl->ClosePort());
  auto holder = std::make_unique<CUSBPrinterCtrlBaseMtx>(static_cast<int16_t>(otherSlot));
  ASSERT_TRUE(holder->OpenBulk("USB"));
  AnswerPolls(*family, {FramePoll(0x40)});
  const uint32_t start = plat::GetTickCount();
  std::thread release([&] {
    plat::Sleep(2000);
    holder.reset();
  });
  EXPECT_TRUE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_GE(plat::GetTickCount() - start, 2000u);
  release.join();
  EXPECT_EQ(otherSlot, ctrl->GetPrinterIndex());
}

TEST_F(Ctrl4kMovedPrinterTest, FrameWaitFailsWhenThePrinterIsAtNoSlot) {
  // The path at otherSlot now names no device, so no slot holds the printer and the loop returns
  // Error_DeviceNotFound without retrying.
  std::strcpy(printctl::GetQxddat()->DevicePathTable[otherSlot].path, "\\\\?\\usb#gone");
  EXPECT_FALSE(ctrl->WaitForMemory(0x00, 0x80));
  EXPECT_EQ(Error_DeviceNotFound, ctrl->GetLastError());
  EXPECT_EQ(usbNo, ctrl->GetPrinterIndex());
}

}  // namespace
}  // namespace qx::testing
