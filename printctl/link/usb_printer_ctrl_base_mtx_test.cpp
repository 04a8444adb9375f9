#include "link/usb_printer_ctrl_base_mtx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "profile/build_exports.h"
#include "link/link_test_fixture.h"
#include "platform/clock.h"
#include "platform/named_mutex.h"
#include "platform/testing/child_process.h"
#include "qorvane.h"

namespace qx::testing {
namespace {

using printctl::BuildProfile;
using printctl::CUSBPrinterCtrlBaseMtx;
using printctl::g_interfaceName;
using printctl::kErrorOpenTimeout;
using printctl::kErrorPortBusy;

constexpr int kTransportSignalWaitMs = 20000;

class UsbTransportTest : public AttachedLinkTest {
 protected:
  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
  }

  static bool AllClear(const printctl::UsbBusyRecord& record) {
    return record.control == 0 && record.pipe[0] == 0 && record.pipe[1] == 0 && record.pipe[2] == 0 &&
           record.pipe[3] == 0;
  }

  // A child that attaches as another process, takes the busy table's mutex and keeps it until told.
  struct MutexHolder {
    Signal taken, release;
    ChildProcess child{"HoldsALibraryMutex", {MutexArg(printctl::kUsbBusyMutexId), taken, release}};
  };
};

// Opens the pipes of printer `usbNo` (first argument), tells (second) and closes them when told (third).
QX_CHILD_BODY(HoldsThePipesOpen) {
  Signal opened = Signal::FromArg(args.at(1)), release = Signal::FromArg(args.at(2));
  AttachLinkLayer();
  QXUXInit();
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(ArgNumber(args, 0)));
  if (!link.OpenBulk(g_interfaceName.load())) return 10 + link.GetLastError();
  opened.Notify();
  if (!release.WaitFor(kTransportSignalWaitMs)) return 2;
  link.CloseBulk();
  return 0;
}

// Opens the port of printer `usbNo` (first argument), tells (second) and waits to be killed.
QX_CHILD_BODY(HoldsThePortOpen) {
  Signal opened = Signal::FromArg(args.at(1));
  AttachLinkLayer();
  QXUXInit();
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(ArgNumber(args, 0)));
  if (!link.OpenPort(g_interfaceName.load())) return 1;
  opened.Notify();
  plat::Sleep(600000);
  return 0;
}

TEST_F(UsbTransportTest, PipesHeldByAnotherProcessAreBusyUntilItCloses) {
  const int32_t usbNo = AddRegisteredPrinter("A00001");
  ASSERT_GE(usbNo, 0);
  Signal opened, release;
  ChildProcess holder("HoldsThePipesOpen", {usbNo, opened, release});
  ASSERT_TRUE(opened.WaitFor(kTransportSignalWaitMs));

  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  EXPECT_FALSE(link.OpenBulk(g_interfaceName.load()));
  EXPECT_EQ(kErrorPortBusy, link.GetLastError());
  // The control handle is not held by the other process, but a port needs the pipes too.
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(link.OpenPort(g_interfaceName.load(), 1000));
  EXPECT_EQ(kErrorOpenTimeout, link.GetLastError());
  EXPECT_GE(plat::GetTickCount() - start, 1000u);
  EXPECT_FALSE(link.IsHandleOpen(CUSBPrinterCtrlBaseMtx::kControlMask));
  EXPECT_EQ(0, busy(usbNo).control);  // the other process holds the pipes only

  release.Notify();
  EXPECT_TRUE(link.OpenPort(g_interfaceName.load(), 60000));
  EXPECT_EQ(0, link.GetLastError());
  EXPECT_EQ(0, holder.Wait());
  EXPECT_EQ(1, busy(usbNo).pipe[BuildProfile::kOutPipe]);
  EXPECT_EQ(1, busy(usbNo).pipe[BuildProfile::kInPipe]);
  EXPECT_EQ(1, busy(usbNo).control);
}

// As another program, or a process of another section, would: opens the control channel of the device
// at the first argument through the interface library alone, out of the busy table's sight, tells
// (second), and when told (third) closes it after a fourth argument's real milliseconds.
QX_CHILD_BODY(HoldsTheDeviceOutsideTheTable) {
  const plat::Handle control = UsbOpenCont3(args.at(0).c_str());
  if (control == plat::kInvalidHandle) return 1;
  Signal::FromArg(args.at(1)).Notify();
  if (!Signal::FromArg(args.at(2)).WaitFor(kTransportSignalWaitMs)) return 2;
  std::this_thread::sleep_for(std::chrono::milliseconds(ArgNumber(args, 3)));
  plat::CloseHandle(control);
  return 0;
}

TEST_F(UsbTransportTest, AnOpenTheDeviceRefusesForAnotherProcessIsBusyAndWaitedFor) {
  const int32_t usbNo = AddRegisteredPrinter("A00012");
  ASSERT_GE(usbNo, 0);
  constexpr int kCloseDelayMs = 200;
  Signal opened, release;
  ChildProcess holder("HoldsTheDeviceOutsideTheTable",
                      {Function("A00012")->devicePath(), opened, release, kCloseDelayMs});
  ASSERT_TRUE(opened.WaitFor(kTransportSignalWaitMs));

  // The table knows of no holder: the device itself refuses the pipes.
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  EXPECT_FALSE(link.OpenBulk(g_interfaceName.load()));
  EXPECT_EQ(kErrorPortBusy, link.GetLastError());
  EXPECT_TRUE(AllClear(busy(usbNo)));
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(link.OpenPort(g_interfaceName.load(), 1000));
  EXPECT_EQ(kErrorOpenTimeout, link.GetLastError());
  EXPECT_GE(plat::GetTickCount() - start, 1000u);
  EXPECT_FALSE(link.IsHandleOpen(CUSBPrinterCtrlBaseMtx::kOutPipeMask));
  EXPECT_TRUE(AllClear(busy(usbNo)));

  // Let go while the retrying open waits: it opens once the device is free. The child's delay begins
  // after the signal, so the open waits at least that long from here.
  const auto waitStart = std::chrono::steady_clock::now();
  release.Notify();
  EXPECT_TRUE(link.OpenBulk(g_interfaceName.load(), 600000)) << link.GetLastError();
  EXPECT_GE(std::chrono::steady_clock::now() - waitStart, std::chrono::milliseconds(kCloseDelayMs));
  EXPECT_EQ(0, link.GetLastError());
  EXPECT_EQ(0, holder.Wait());
}

// Opens the port of printer `usbNo` (first argument), tells (second) and begins a write that the
// printer never answers, in which it is killed.
QX_CHILD_BODY(DiesInATransfer) {
  Signal opened = Signal::FromArg(args.at(1));
  AttachLinkLayer();
  QXUXInit();
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(ArgNumber(args, 0)));
  if (!link.OpenPort(g_interfaceName.load())) return 1;
  opened.Notify();
  const uint8_t block[512] = {};
  link.Write(block, sizeof block);
  plat::Sleep(600000);
  return 0;
}

// A process killed while it holds the printer's handles, mid-transfer or between transfers, leaves
// their busy flags set (the table's bytes are as it left them) but nobody to hold them: they count
// as free at once, for the quick test and under the mutex alike, and QXUXInit2 still clears them.
class KilledHolderTest : public UsbTransportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledHolderTest, BusyFlagsOfAKilledProcessCountAsFree) {
  auto printer = AddPrinter(std::string("A0000") + (GetParam()[0] == 'D' ? "2" : "9"), kListedProductId);
  ASSERT_TRUE(printer);
  const int32_t usbNo = printctl::RegisterDevicePath(printer->devicePath().c_str(), printer->hardwareId().c_str());
  ASSERT_GE(usbNo, 0);
  printer->InjectFault(sim::Fault{sim::FaultKind::NoReply, sim::kOnWrite});
  Signal opened;
  ChildProcess holder(GetParam(), {usbNo, opened});
  ASSERT_TRUE(opened.WaitFor(kTransportSignalWaitMs));

  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  EXPECT_FALSE(link.OpenBulk(g_interfaceName.load()));
  EXPECT_EQ(kErrorPortBusy, link.GetLastError());
  EXPECT_EQ(1, link.IsPortBusy(2));

  plat::Sleep(200);  // into the write
  holder.Kill();
  printer->ClearFaults();
  EXPECT_EQ(1, busy(usbNo).pipe[BuildProfile::kOutPipe]);  // left as it was
  EXPECT_EQ(0, link.IsPortBusy(0));
  EXPECT_EQ(0, link.IsPipeBusy(2));
  ASSERT_TRUE(link.OpenPort(g_interfaceName.load(), 1000)) << link.GetLastError();
  // Taken over: held by this object now, so another one still finds the printer busy.
  CUSBPrinterCtrlBaseMtx second(static_cast<int16_t>(usbNo));
  EXPECT_FALSE(second.OpenBulk(g_interfaceName.load()));
  EXPECT_EQ(kErrorPortBusy, second.GetLastError());
  link.ClosePort();
  EXPECT_TRUE(AllClear(busy(usbNo)));
  EXPECT_TRUE(second.OpenBulk(g_interfaceName.load()));
}

INSTANTIATE_TEST_SUITE_P(Holders, KilledHolderTest, ::testing::Values("DiesInATransfer", "HoldsThePortOpen"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(UsbTransportTest, QXUXInit2StillClearsTheBusyTable) {
  const int32_t usbNo = AddRegisteredPrinter("A00010");
  ASSERT_GE(usbNo, 0);
  Signal opened, release;
  ChildProcess holder("HoldsThePipesOpen", {usbNo, opened, release});
  ASSERT_TRUE(opened.WaitFor(kTransportSignalWaitMs));
  QXUXInit2();
  EXPECT_TRUE(AllClear(busy(usbNo)));
  release.Notify();
  EXPECT_EQ(holder.Wait(), 0);
}

TEST_F(UsbTransportTest, TwoObjectsInOneProcessCompeteAsTwoProcessesDo) {
  const int32_t usbNo = AddRegisteredPrinter("A00003");
  ASSERT_GE(usbNo, 0);
  auto first = std::make_unique<CUSBPrinterCtrlBaseMtx>(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(first->OpenBulk(g_interfaceName.load()));
  CUSBPrinterCtrlBaseMtx second(static_cast<int16_t>(usbNo));
  EXPECT_FALSE(second.OpenPipe(1, g_interfaceName.load()));
  EXPECT_EQ(kErrorPortBusy, second.GetLastError());
  EXPECT_FALSE(second.WaitAndOpenBulk(nullptr, 400, 2000));
  EXPECT_EQ(kErrorPortBusy, second.GetLastError());

  // Destroying the holder frees what it held, so nothing is left behind by an early return.
  first.reset();
  EXPECT_EQ(0, busy(usbNo).pipe[BuildProfile::kOutPipe]);
  EXPECT_EQ(0, busy(usbNo).pipe[BuildProfile::kInPipe]);
  EXPECT_TRUE(second.WaitAndOpenBulk(nullptr, 400, 2000));
}

// Holders that open and close one printer at once: the printer has one holder at a time, and the
// quick test before each open reads the flags the others' closes write (the thread-sanitizer build
// reports such a read if it is not atomic).
TEST_F(UsbTransportTest, HoldersOpeningAndClosingAtOnceNeverShareThePrinter) {
  const int32_t usbNo = AddRegisteredPrinter("A00007");
  ASSERT_GE(usbNo, 0);
  std::atomic<int> holders{0}, most{0}, opens{0};
  auto holder = [&] {
    CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
    for (int i = 0; i < 200; ++i) {
      if (!link.OpenBulk(g_interfaceName.load())) continue;
      const int now = holders.fetch_add(1) + 1;
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      opens.fetch_add(1);
      holders.fetch_sub(1);
      link.CloseBulk();
    }
  };
  std::thread a(holder), b(holder), c(holder);
  a.join();
  b.join();
  c.join();
  EXPECT_GT(opens.load(), 0);
  EXPECT_EQ(1, most.load());
  EXPECT_TRUE(AllClear(busy(usbNo)));
}

TEST_F(UsbTransportTest, OpeningBeforeQXUXInitFailsWithoutTouchingAnything) {
  const int32_t usbNo = AddRegisteredPrinter("A00004");
  ASSERT_GE(usbNo, 0);
  g_interfaceName.store(nullptr);
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  EXPECT_FALSE(link.OpenPort(g_interfaceName.load()));
  EXPECT_EQ(Error_Something, link.GetLastError());
  // The retrying form does not wait for a name that will not come.
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(link.OpenPort(g_interfaceName.load(), 60000));
  EXPECT_EQ(Error_Something, link.GetLastError());
  EXPECT_LT(plat::GetTickCount() - start, 60000u);
  EXPECT_TRUE(AllClear(busy(usbNo)));
  EXPECT_EQ(0u, Function("A00004")->openCount());

  QXUXInit();
  EXPECT_TRUE(link.OpenPort(g_interfaceName.load()));
  EXPECT_EQ(3u, Function("A00004")->openCount());
}

TEST_F(UsbTransportTest, APrinterWithoutAPathOrOutsideTheSlotsDoesNotOpen) {
  CUSBPrinterCtrlBaseMtx unknown(7);  // no device path registered for slot 7
  EXPECT_FALSE(unknown.OpenBulk(g_interfaceName.load()));
  EXPECT_EQ(Error_DeviceNotFound, unknown.GetLastError());
  EXPECT_TRUE(AllClear(busy(7)));

  for (int16_t index : {int16_t{-1}, int16_t{32}}) {
    CUSBPrinterCtrlBaseMtx outside(index);
    EXPECT_EQ(1, outside.IsPortBusy(0)) << index;
    EXPECT_EQ(1, outside.IsPortBusy(2)) << index;
    EXPECT_EQ(1, outside.IsPipeBusy(1)) << index;
    EXPECT_FALSE(outside.OpenPort(g_interfaceName.load())) << index;
    EXPECT_EQ(kErrorPortBusy, outside.GetLastError()) << index;
  }
}

TEST_F(UsbTransportTest, AnOpenThatFailsHalfWayClosesWhatItOpened) {
  sim::DeviceSpec spec;
  spec.serial = "A00005";
  spec.functions.resize(1);
  spec.functions[0].productId = kListedProductId;
  spec.functions[0].endpoints = {sim::wire::kControl, sim::wire::kBulkOut};  // no bulk-in pipe
  auto device = simulator().AddDevice(spec);
  ASSERT_TRUE(device);
  auto function = device->function(0);
  const int32_t usbNo =
      printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
  ASSERT_GE(usbNo, 0);

  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  EXPECT_FALSE(link.OpenPort(g_interfaceName.load()));
  EXPECT_EQ(Error_DeviceNotFound, link.GetLastError());
  EXPECT_FALSE(link.IsBulkHandleOpen(BuildProfile::kOutPipe));
  EXPECT_TRUE(AllClear(busy(usbNo)));
  EXPECT_TRUE(link.OpenPipe(BuildProfile::kOutPipe, g_interfaceName.load()));
  EXPECT_EQ(1, link.IsPipeBusy(BuildProfile::kOutPipe));
  EXPECT_EQ(0, link.IsPipeBusy(BuildProfile::kInPipe));
}

TEST_F(UsbTransportTest, TransfersGoThroughTheDevice) {
  const int32_t usbNo = AddRegisteredPrinter("A00006");
  ASSERT_GE(usbNo, 0);
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  const uint8_t command[] = {0x1B, 0x72, 0x00, 0x00, 0x42};
  uint8_t reply[8] = {};

  // Closed pipes move nothing.
  EXPECT_EQ(0u, link.Write(command, sizeof command));
  EXPECT_EQ(Error_Something, link.GetLastError());
  EXPECT_EQ(0u, link.ReadPipe(9, reply, sizeof reply));
  EXPECT_EQ(Error_Something, link.GetLastError());

  ASSERT_TRUE(link.OpenBulk(g_interfaceName.load()));
  EXPECT_EQ(sizeof command, link.Write(command, sizeof command));
  EXPECT_EQ(sizeof command, link.Read(reply, sizeof command));
  EXPECT_EQ(0, std::memcmp(command, reply, sizeof command));
  EXPECT_EQ(0, link.GetLastError());
  ASSERT_EQ(1u, Function("A00006")->bulkOutTransfers().size());

  auto function = Function("A00006");
  function->InjectFault({.kind = sim::FaultKind::ShortTransfer, .targets = sim::kOnRead, .limit = 2});
  function->PushBulkIn(std::vector<uint8_t>(8, 0x55));
  EXPECT_EQ(2u, link.Read(reply, 8));
  EXPECT_EQ(Error_Busy, link.GetLastError());
  function->ClearFaults();
  // A full transfer leaves the earlier error standing.
  EXPECT_EQ(sizeof command, link.Write(command, sizeof command));
  EXPECT_EQ(Error_Busy, link.GetLastError());

  function->InjectFault({.kind = sim::FaultKind::FailedTransfer, .targets = sim::kOnWrite});
  EXPECT_EQ(0u, link.Write(command, sizeof command));
  EXPECT_EQ(Error_Busy, link.GetLastError());
}

TEST_F(UsbTransportTest, PipesChangeOnlyWhileTheirHandlesAreClosed) {
  const int32_t usbNo = AddRegisteredPrinter("A00007");
  ASSERT_GE(usbNo, 0);
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(link.OpenBulk(g_interfaceName.load()));
  struct Case {
    int32_t out, in;
    bool accepted;
  };
  for (const Case& c : {Case{0, 1, false}, Case{0, 3, false}, Case{3, 0, false}}) {
    EXPECT_EQ(c.accepted, link.SetPipes(c.out, c.in)) << c.out << "," << c.in;
  }
  link.CloseBulk();
  // The last swaps the build's two pipes.
  for (const Case& c : {Case{4, 1, false}, Case{0, -1, false}, Case{0, 3, true},
                        Case{BuildProfile::kInPipe, BuildProfile::kOutPipe, true}}) {
    EXPECT_EQ(c.accepted, link.SetPipes(c.out, c.in)) << c.out << "," << c.in;
  }
  ASSERT_TRUE(link.OpenPipe(BuildProfile::kInPipe, g_interfaceName.load()));
  EXPECT_TRUE(link.IsHandleOpen(CUSBPrinterCtrlBaseMtx::kOutPipeMask));  // out is the in pipe now
  EXPECT_FALSE(link.IsHandleOpen(CUSBPrinterCtrlBaseMtx::kInPipeMask));
  EXPECT_EQ(1, link.IsPortBusy(0));
  EXPECT_EQ(0, link.IsPortBusy(1));
  EXPECT_EQ(0, link.IsPortBusy(2));
  EXPECT_EQ(0, link.IsPortBusy(5));
  EXPECT_FALSE(link.SetPipes(1, 3));  // the current out pipe is open
}

TEST_F(UsbTransportTest, HandleMaskNamesTheOpenHandles) {
  const int32_t usbNo = AddRegisteredPrinter("A00008");
  ASSERT_GE(usbNo, 0);
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(link.OpenBulk(g_interfaceName.load()));
  struct Case {
    int32_t mask;
    bool open;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false},
                        Case{5, false}, Case{7, false}}) {
    EXPECT_EQ(c.open, link.IsHandleOpen(c.mask)) << c.mask;
  }
  link.CloseBulk();
  EXPECT_FALSE(link.IsHandleOpen(1));
  char path[256];
  link.GetDevicePath(path);
  EXPECT_EQ(Function("A00008")->devicePath(), std::string(path));
  link.GetDevicePath(nullptr);
}

TEST_F(UsbTransportTest, AnOpenGivesUpOnTheMutexAfterItsWait) {
  const int32_t usbNo = AddRegisteredPrinter("A00009");
  ASSERT_GE(usbNo, 0);
  MutexHolder holder;
  ASSERT_TRUE(holder.taken.WaitFor(kTransportSignalWaitMs));
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(link.OpenBulk(g_interfaceName.load()));
  EXPECT_EQ(kErrorPortBusy, link.GetLastError());
  EXPECT_GE(plat::GetTickCount() - start, printctl::kOpenLockTimeout);
  holder.release.Notify();
  EXPECT_EQ(0, holder.child.Wait());
  EXPECT_TRUE(link.OpenBulk(g_interfaceName.load()));
}

TEST_F(UsbTransportTest, ACloseFreesTheHandlesEvenWithoutTheMutex) {
  const int32_t usbNo = AddRegisteredPrinter("A00010");
  ASSERT_GE(usbNo, 0);
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(link.OpenPort(g_interfaceName.load()));
  MutexHolder holder;
  ASSERT_TRUE(holder.taken.WaitFor(kTransportSignalWaitMs));
  const uint32_t start = plat::GetTickCount();
  EXPECT_TRUE(link.ClosePort());
  EXPECT_GE(plat::GetTickCount() - start, printctl::kCloseLockTimeout);
  EXPECT_FALSE(link.IsHandleOpen(1) || link.IsHandleOpen(2) || link.IsHandleOpen(4));
  EXPECT_TRUE(AllClear(busy(usbNo)));
  holder.release.Notify();
  EXPECT_EQ(0, holder.child.Wait());
}

TEST_F(UsbTransportTest, AnOpenAfterTheMutexOwnerDiedFailsOnceAndLeavesTheMutexFree) {
  const int32_t usbNo = AddRegisteredPrinter("A00011");
  ASSERT_GE(usbNo, 0);
  EXPECT_EQ(0, RunInChild("HoldsALibraryMutex", {MutexArg(printctl::kUsbBusyMutexId)}));
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  EXPECT_FALSE(link.OpenBulk(g_interfaceName.load()));
  EXPECT_EQ(Error_Something, link.GetLastError());
  EXPECT_TRUE(link.OpenBulk(g_interfaceName.load()));
}

// The opens that wait for the printer, as the print path and the print-end waits use them.
struct RetryingOpen {
  const char* name;
  bool (*open)(CUSBPrinterCtrlBaseMtx& link);
};

const RetryingOpen kRetryingOpens[] = {
    {"OpenPort", [](CUSBPrinterCtrlBaseMtx& link) { return link.OpenPort(g_interfaceName.load(), 30000); }},
    {"OpenBulk", [](CUSBPrinterCtrlBaseMtx& link) { return link.OpenBulk(g_interfaceName.load(), 30000); }},
    {"OpenPipe",
     [](CUSBPrinterCtrlBaseMtx& link) { return link.OpenPipe(BuildProfile::kOutPipe, g_interfaceName.load(), 30000); }},
    {"WaitAndOpenBulk", [](CUSBPrinterCtrlBaseMtx& link) { return link.WaitAndOpenBulk(nullptr, 400, 80000); }},
    QX_SECOND_BUILD_ONLY(
        {"OpenControl", [](CUSBPrinterCtrlBaseMtx& link) { return link.OpenControl(g_interfaceName.load(), 30000); }},)
};

// A process killed inside an open or a close of any printer, holding the busy table's mutex: an open
// that waits for its printer goes past the one try that meets the mutex so left, and opens.
class OpenAfterTheMutexOwnerDiedTest : public UsbTransportTest, public ::testing::WithParamInterface<RetryingOpen> {};

TEST_P(OpenAfterTheMutexOwnerDiedTest, AWaitingOpenOpens) {
  const int32_t usbNo = AddRegisteredPrinter("A00013");
  ASSERT_GE(usbNo, 0);
  {
    MutexHolder holder;
    ASSERT_TRUE(holder.taken.WaitFor(kTransportSignalWaitMs));
    holder.child.Kill();
  }
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  EXPECT_TRUE(GetParam().open(link)) << link.GetLastError();
  EXPECT_EQ(Error_NoError, link.GetLastError());
}

INSTANTIATE_TEST_SUITE_P(Opens, OpenAfterTheMutexOwnerDiedTest, ::testing::ValuesIn(kRetryingOpens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::testing
