#include "api/library_startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "api/export_call.h"
#include "api/library_globals.h"
#include "api/library_test_fixture.h"
#include "profile/build_exports.h"
#include "profile/build_profile.h"
#include "engines/engine_startup.h"
#include "engines/print_data.h"
#include "imaging/band_buffer_cache.h"
#include "imaging/band_image.h"
#include "imaging/imaging_thread_pool.h"
#include "link/device_path_table.h"
#include "link/qxddat_section.h"
#include "link/usb_devices.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "platform/clock.h"
#include "platform/named_mutex.h"
#include "platform/testing/child_process.h"
#include "usbif/qorbel.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrlBaseMtx;
using printctl::g_interfaceName;
using printctl::GetQxddat;
using printctl::QXDDAT;

constexpr int kSignalWaitMs = 20000;
constexpr const char* kPath = "\\\\?\\usb#vid_7f3e&pid_2100#S1&0#{x}";

using LibraryStartupTest = AttachedLibraryTest;

// A child's printer slot argument, or -1 when it names none.
int32_t UsbNoArg(const std::vector<std::string>& args, size_t index) {
  const long long usbNo = ArgNumber(args, index);
  return usbNo >= 0 && usbNo < printctl::kPrinterSlots ? static_cast<int32_t>(usbNo) : -1;
}

// The sorter link of a slot; a template, so that a build without links compiles the test too.
template <class Section>
const printctl::ConnectPSInfo& SorterLinkOf(const Section& section, int32_t usbNo) {
  return section.ConnectPSInfoTable[usbNo];
}

TEST_F(LibraryStartupTest, TheFirstAttachInitialisesEveryTable) {
  const QXDDAT& section = *GetQxddat();
  EXPECT_EQ(1, section.initialised);
  for (int32_t usbNo = 0; usbNo < printctl::kPrinterSlots; ++usbNo) {
    EXPECT_EQ(-1, section.JobNoTable[usbNo][0]);
    EXPECT_EQ(-1, section.JobNoTable[usbNo][1]);
    for (const printctl::JobInfo& info : section.JobInfoTable[usbNo]) {
      EXPECT_EQ(-1, info.jobNo);
      EXPECT_EQ(printctl::BuildProfile::kJobStatus.free, info.status);
      EXPECT_EQ(0, info.usedFrameNum);
    }
    if constexpr (printctl::BuildProfile::kHasConnectPSInfoList) {
      EXPECT_EQ(-1, SorterLinkOf(section, usbNo).usbNo);
    }
    EXPECT_EQ(-1, section.PrinterInfoTable[usbNo].mediaType);
  }
  for (const printctl::LibraryMutex& mutex : printctl::g_libraryMutexSet.mutexes) {
    EXPECT_NE(plat::kInvalidHandle, mutex.handle);
  }
}

// The first process's printer `usbNo` (the argument) is busy, has job number 4 and its lock taken.
QX_CHILD_BODY(SeesTheTablesOfTheFirst) {
  const int32_t usbNo = UsbNoArg(args, 0);
  if (usbNo < 0) return 9;
  AttachLibrary();
  const QXDDAT& section = *GetQxddat();
  char path[256] = {};
  printctl::GetDevicePath(path, usbNo);
  if (path[0] == '\0') return 1;
  if (section.UsbBusyTable[usbNo].pipe[1] != 1) return 2;
  if (section.JobNoTable[usbNo][0] != 4) return 3;
  // The locks and the interface name are each process's own.
  if constexpr (printctl::BuildProfile::kHasSendImagePrintLock) {
    if (printctl::g_sendImagePrintLock[usbNo].load() != 0) return 4;
  }
  if (g_interfaceName.load() != nullptr) return 5;
  return 0;
}

TEST_F(LibraryStartupTest, ASecondProcessSeesTheTablesOfTheFirstAndStartsWithItsOwnLocksCleared) {
  const int32_t usbNo = AddRegisteredPrinter("D00001");
  ASSERT_GE(usbNo, 0);
  QXUXInit();
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  ASSERT_TRUE(link.OpenBulk(g_interfaceName.load()));
  GetQxddat()->JobNoTable[usbNo][0] = 4;
  if constexpr (printctl::BuildProfile::kHasSendImagePrintLock) printctl::g_sendImagePrintLock[usbNo].store(1);

  EXPECT_EQ(0, RunInChild("SeesTheTablesOfTheFirst", {usbNo}));
}

QX_CHILD_BODY(OpensAPortBeforeAndAfterQXUXInit) {
  const int32_t usbNo = UsbNoArg(args, 0);
  if (usbNo < 0) return 9;
  AttachLibrary();
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  if (link.OpenPort(g_interfaceName.load()) || link.GetLastError() != Error_Something) return 1;
  QXUXInit();
  return link.OpenPort(g_interfaceName.load()) ? 0 : 2;
}

TEST_F(LibraryStartupTest, APortOpenOfAProcessThatNeverCalledQXUXInitFailsWith1) {
  const int32_t usbNo = AddRegisteredPrinter("D00002");
  ASSERT_GE(usbNo, 0);
  QXUXInit();  // this process's call does not name the interface for another process
  EXPECT_EQ(0, RunInChild("OpensAPortBeforeAndAfterQXUXInit", {usbNo}));
}

// Of the printers D00003 (not a model of the table) and D00004, the attach lists only D00004. Only the
// full build's attach hands its USB ids to its interface library.
QX_FULL_BUILD_ONLY(
QX_CHILD_BODY(ListsTheModelTablesPrinters) {
  const uint32_t onlyUnlisted = 0x7F3E9999u;
  SetVenderProductID(&onlyUnlisted, 1);
  if (printctl::GetUsbDeviceCount() != 1) return 1;
  AttachLibrary();
  char path[256] = {};
  printctl::GetUsbDeviceInfo(0, nullptr, path);
  if (printctl::GetUsbDeviceCount() != 1) return 2;
  return std::strstr(path, "D00004") != nullptr ? 0 : 3;
}

TEST_F(LibraryStartupTest, AttachHandsTheModelTablesUsbIdsToTheInterfaceLibrary) {
  ASSERT_TRUE(AddPrinter("D00003", 0x9999));  // not a model of the table
  ASSERT_TRUE(AddPrinter("D00004", kListedProductId));
  EXPECT_EQ(0, RunInChild("ListsTheModelTablesPrinters"));
})

// Taken without its flag set, so that the detach does not know it holds it.
constexpr size_t kKeptWithoutFlag = printctl::kJobNoMutexId;

// Takes every library mutex, detaches, tells (first signal) and stays until told (second).
QX_CHILD_BODY(DetachesHoldingEveryMutex) {
  Signal detached = Signal::FromArg(args.at(0)), done = Signal::FromArg(args.at(1));
  AttachLibrary();
  for (size_t i = 0; i < printctl::kLibraryMutexCount; ++i) {
    printctl::LibraryMutex& mutex = printctl::g_libraryMutexSet.mutexes[i];
    if (plat::WaitForSingleObject(mutex.handle, 1000) != plat::WaitResult::Acquired) return 1;
    // What an accessor interrupted by the unload would leave: the mutex taken, its flag set.
    if (i != kKeptWithoutFlag) mutex.held.store(1);
  }
  printctl::ProcessDetach();
  detached.Notify();
  done.WaitFor(kSignalWaitMs);
  return 0;
}

TEST_F(LibraryStartupTest, DetachReleasesTheMutexesItHoldsAndOnlyThose) {
  Signal detached, done;
  ChildProcess child("DetachesHoldingEveryMutex", {detached, done});
  ASSERT_TRUE(detached.WaitFor(kSignalWaitMs));
  for (size_t i = 0; i < printctl::kLibraryMutexCount; ++i) {
    const plat::Handle mutex = printctl::g_libraryMutexSet.mutexes[i].handle;
    const plat::WaitResult expected = i == kKeptWithoutFlag ? plat::WaitResult::TimedOut : plat::WaitResult::Acquired;
    EXPECT_EQ(expected, plat::WaitForSingleObject(mutex, 100)) << "mutex " << i;
    if (i != kKeptWithoutFlag) plat::ReleaseMutex(mutex);
  }
  done.Notify();
  EXPECT_EQ(0, child.Wait());
}

TEST_F(LibraryStartupTest, QXUXInit2ReturnsEveryTableToItsEmptyState) {
  std::vector<uint8_t> empty(sizeof(QXDDAT));
  std::memcpy(empty.data(), GetQxddat(), sizeof(QXDDAT));
  // Every byte after the initialised flag and the reserved word is some table's.
  auto* bytes = reinterpret_cast<uint8_t*>(GetQxddat());
  std::memset(bytes + 8, 0x5A, sizeof(QXDDAT) - 8);

  QXUXInit2();
  EXPECT_EQ(0, std::memcmp(empty.data(), GetQxddat(), sizeof(QXDDAT)));
  EXPECT_EQ(1, GetQxddat()->initialised);
  for (const printctl::LibraryMutex& mutex : printctl::g_libraryMutexSet.mutexes) EXPECT_EQ(0, mutex.held.load());
}

// Takes the device path table's mutex, tells (first signal) and lets go when told (second).
QX_CHILD_BODY(HoldsTheDevicePathMutex) {
  Signal taken = Signal::FromArg(args.at(0)), release = Signal::FromArg(args.at(1));
  AttachLibrary();
  const plat::Handle mutex = printctl::g_libraryMutexSet[printctl::kDevicePathMutexId].handle;
  if (plat::WaitForSingleObject(mutex, 1000) != plat::WaitResult::Acquired) return 1;
  taken.Notify();
  release.WaitFor(kSignalWaitMs);
  return plat::ReleaseMutex(mutex) ? 0 : 2;
}

TEST_F(LibraryStartupTest, QXUXInit2SkipsATableWhoseMutexItCannotGet) {
  ASSERT_EQ(0, printctl::RegisterDevicePath(kPath, "USB\\VID_7F3E&PID_2100"));
  GetQxddat()->JobNoTable[3][1] = 9;
  Signal taken, release;
  ChildProcess holder("HoldsTheDevicePathMutex", {taken, release});
  ASSERT_TRUE(taken.WaitFor(kSignalWaitMs));
  QXUXInit2();
  char path[256] = {};
  printctl::GetDevicePath(path, 0);
  EXPECT_STREQ(kPath, path);
  EXPECT_EQ(-1, GetQxddat()->JobNoTable[3][1]);
  release.Notify();
  EXPECT_EQ(0, holder.Wait());
}

// Opens printer `usbNo` (the first argument), tells (second) and writes to it once told (third).
QX_CHILD_BODY(HoldsAPrinterOpenAcrossAReset) {
  const int32_t usbNo = UsbNoArg(args, 0);
  Signal opened = Signal::FromArg(args.at(1)), reset = Signal::FromArg(args.at(2));
  if (usbNo < 0) return 9;
  AttachLibrary();
  QXUXInit();
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  if (!link.OpenBulk(g_interfaceName.load())) return 1;
  opened.Notify();
  if (!reset.WaitFor(kSignalWaitMs)) return 2;
  // Its handles outlived the reset and still reach the printer.
  const uint8_t data[] = {1, 2, 3};
  return link.Write(data, sizeof data) == sizeof data ? 0 : 3;
}

TEST_F(LibraryStartupTest, QXUXInit2LetsAnotherProcessOpenAPrinterThatIsStillHeld) {
  auto printer = AddPrinter("D00005", kListedProductId);
  ASSERT_TRUE(printer);
  const int32_t usbNo = printctl::RegisterDevicePath(printer->devicePath().c_str(), printer->hardwareId().c_str());
  ASSERT_GE(usbNo, 0);
  Signal opened, reset;
  ChildProcess holder("HoldsAPrinterOpenAcrossAReset", {usbNo, opened, reset});
  ASSERT_TRUE(opened.WaitFor(kSignalWaitMs));
  QXUXInit2();
  ASSERT_EQ(usbNo, printctl::RegisterDevicePath(printer->devicePath().c_str(), printer->hardwareId().c_str()));
  QXUXInit();
  CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(usbNo));
  // The busy table lets the open through; the device, still held by the other process, refuses it as a
  // real printer does (the printer is busy), and takes it once that process let go.
  EXPECT_FALSE(link.OpenBulk(g_interfaceName.load()));
  EXPECT_EQ(printctl::kErrorPortBusy, link.GetLastError());
  reset.Notify();
  EXPECT_EQ(0, holder.Wait());
  const uint32_t start = plat::GetTickCount();
  while (!link.OpenBulk(g_interfaceName.load()) && plat::GetTickCount() - start < 10000) plat::Sleep(10);
  EXPECT_EQ(Error_NoError, link.GetLastError());
}

TEST_F(LibraryStartupTest, DetachWaitsForNoJobThreadWhileThereAreNone) {
  const uint32_t start = plat::GetTickCount();
  EXPECT_TRUE(printctl::WaitForRunningJobThreads(printctl::kJobThreadsDetachWait));
  EXPECT_LT(plat::GetTickCount() - start, printctl::kJobThreadsDetachWait);
}

// A print job's data is listed only while the library is attached; detach frees what is left.
class CountedPrintData : public printctl::CPrintData {
 public:
  explicit CountedPrintData(int* alive) : alive_(alive) { ++*alive_; }
  ~CountedPrintData() override { --*alive_; }

 private:
  int* alive_;
};

TEST_F(LibraryStartupTest, DetachFreesThePrintDataOfJobsStillListed) {
  int alive = 0;
  printctl::g_printDataList.Add(new CountedPrintData(&alive));
  printctl::g_printDataList.Add(new CountedPrintData(&alive));
  EXPECT_EQ(2u, printctl::g_printDataList.GetCount());
  printctl::ProcessDetach();
  EXPECT_EQ(0, alive);
  EXPECT_EQ(0u, printctl::g_printDataList.GetCount());
  AttachLibrary();  // the fixture detaches again
  auto* next = new CountedPrintData(&alive);
  printctl::g_printDataList.Add(next);
  EXPECT_EQ(1u, printctl::g_printDataList.GetCount());
  printctl::g_printDataList.Remove(next);
  EXPECT_EQ(0, alive);
}

TEST_F(LibraryStartupTest, DetachEndsTheImagingThreadsAndFreesTheKeptBlocks) {
  qx::RunOnImagingThreads(4, [](int) {});  // the first use starts the pool
  QXDBandImageParams band{};
  ASSERT_EQ(qx::CreateReusedBandImage16(&band, QXRect{0, 0, 8, 8}, 1), 1);
  qx::DeleteBandImage(&band);
  EXPECT_EQ(qx::KeptBandBuffers(), 1u);
  const int started = qx::StartedImagingThreads();
  printctl::ProcessDetach();
  EXPECT_EQ(qx::KeptBandBuffers(), 0u);
  AttachLibrary();  // the fixture detaches again
  // Ended at detach, the pool starts its threads anew on its next use.
  qx::RunOnImagingThreads(4, [](int) {});
  EXPECT_EQ(qx::StartedImagingThreads() - started, qx::DefaultImagingThreads() - 1);
}

// Processes that load the library one after another, none of them while another has it.
class LibraryLifetimeTest : public IsolatedTest {};

QX_CHILD_BODY(FillsTheTablesAndLeaves) {
  AttachLibrary();
  if (printctl::RegisterDevicePath(kPath, nullptr) != 0) return 1;
  GetQxddat()->JobNoTable[0][0] = 7;
  printctl::ProcessDetach();
  return GetQxddat() == nullptr ? 0 : 2;
}

QX_CHILD_BODY(FindsTheTablesInitialised) {
  AttachLibrary();
  char path[256] = {};
  printctl::GetDevicePath(path, 0);
  if (path[0] != '\0') return 1;
  if (GetQxddat()->JobNoTable[0][0] != -1) return 2;
  return GetQxddat()->initialised == 1 ? 0 : 3;
}

TEST_F(LibraryLifetimeTest, TheTablesStartAgainAfterTheLastProcessLeft) {
  EXPECT_EQ(0, RunInChild("FillsTheTablesAndLeaves"));
  EXPECT_EQ(0, RunInChild("FindsTheTablesInitialised"));
}

// Detaches inside an export call of its own (the first argument) or not, while another thread is inside
// one (the second) or not, in this process or in a child forked without exec meanwhile (the third): 1
// when the detach kept the section mapped, 0 when it let it go.
QX_CHILD_BODY(DetachesBesideExportCalls) {
  const bool own = ArgNumber(args, 0) != 0, other = ArgNumber(args, 1) != 0, forked = ArgNumber(args, 2) != 0;
  AttachLibrary();
  std::mutex mutex;
  std::condition_variable changed;
  bool inside = false, leave = false;
  std::thread caller;
  if (other) {
    caller = std::thread([&] {
      const printctl::ExportCall call;
      std::unique_lock lock(mutex);
      inside = true;
      changed.notify_all();
      changed.wait(lock, [&] { return leave; });
    });
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return inside; });
  }
  const auto detach = [own] {
    std::optional<printctl::ExportCall> call;
    if (own) call.emplace();
    printctl::ProcessDetach();
    return GetQxddat() != nullptr ? 1 : 0;
  };
  int kept = 9;
  if (!forked) {
    kept = detach();
  } else if (const pid_t pid = fork(); pid == 0) {
    _exit(detach());
  } else if (int status = 0; pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    kept = WEXITSTATUS(status);
  }
  if (caller.joinable()) {
    {
      std::lock_guard lock(mutex);
      leave = true;
    }
    changed.notify_all();
    caller.join();
  }
  return kept;
}

// A detach keeps the section mapped while another thread of the process is inside an export; the
// detaching thread's own calls, and those of the threads of a forked child's parent, keep nothing.
TEST_F(LibraryLifetimeTest, DetachKeepsTheSectionOnlyForAnotherThreadInsideAnExport) {
  struct Case {
    const char* name;
    bool ownCall, otherCall, forked;
    int kept;
  };
  const Case cases[] = {
      {"nobody inside", false, false, false, 0},
      {"the detaching thread inside", true, false, false, 0},
      {"another thread inside", false, true, false, 1},
      {"another thread of the forked child's parent inside", false, true, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.kept, RunInChild("DetachesBesideExportCalls", {c.ownCall, c.otherCall, c.forked})) << c.name;
  }
}

}  // namespace
}  // namespace qx::testing
