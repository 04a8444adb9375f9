// The shared state as several processes see it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "link/device_path_table.h"
#include "link/job_info_table.h"
#include "link/job_no_table.h"
#include "link/mutex_ctrl.h"
#include "link/print_frame_table.h"
#include "link/print_job_record.h"
#include "link/shared_state_test_fixture.h"
#include "link/usb_busy_table.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

using SharedStateProcessTest = testing::SharedStateTest;

constexpr int kSignalWaitMs = 10000;
const char* const kPathA = "\\\\?\\usb#vid_7f3e&pid_0101#A1&0#{guid}";
const char* const kPathB = "\\\\?\\usb#vid_7f3e&pid_0101#B2&0#{guid}";

std::string PathAt(int32_t usbNo) {
  char text[kDevicePathSize];
  GetDevicePath(text, usbNo);
  return text;
}

// A child that runs `body` with `lock` and holds what it took until it is killed.
std::unique_ptr<testing::ChildProcess> HoldInChild(const char* body, const testing::ChildArg& lock) {
  testing::Signal held;
  auto child = std::make_unique<testing::ChildProcess>(body, std::vector<testing::ChildArg>{lock, held});
  EXPECT_TRUE(held.WaitFor(kSignalWaitMs));
  return child;
}

std::unique_ptr<testing::ChildProcess> HoldInChild(LibraryMutexId id) {
  return HoldInChild("HoldsALibraryMutex", testing::MutexArg(id));
}

std::unique_ptr<testing::ChildProcess> HoldListMutexInChild(std::string_view name) {
  return HoldInChild("HoldsAListMutex", std::string(name));
}

QX_CHILD_BODY(WritesBesideTheFirstProcess) {
  if (!testing::AttachAsAnotherProcess()) return 10;
  InitialiseSharedTablesOnFirstAttach(nullptr);  // a later process leaves the tables alone
  if (PathAt(0) != kPathA) return 11;
  if (RegisterDevicePath(kPathA, nullptr) != 0) return 12;
  if (RegisterDevicePath(kPathB, nullptr) != 1) return 13;
  int32_t jobNo;
  if (!AllocJobNo(1, jobNo, false)) return 14;
  if (!SetPrintFrameBusy(1, 2, 1)) return 15;
  if (!g_printerInfoList.SetPrinterInfo(1, PrinterInfo{0x21, 0, 0, 0, 0})) return 16;
  return 0;
}

TEST_F(SharedStateProcessTest, TwoProcessesSeeEachOthersWrites) {
  ASSERT_EQ(RegisterDevicePath(kPathA, "USB\\VID_7F3E&PID_0101"), 0);
  ASSERT_EQ(testing::RunInChild("WritesBesideTheFirstProcess"), 0);
  EXPECT_EQ(PathAt(1), kPathB);
  EXPECT_EQ(section().JobNoTable[1][0], 0);
  EXPECT_FALSE(isJobNoUsed(1, 1));  // its process has ended
  EXPECT_EQ(section().PrintFrameTable[1][1], 1);
  EXPECT_EQ(IsPrintFrameBusy(1, 2), 0);  // so has the frame's holder
  PrinterInfo info{};
  ASSERT_TRUE(g_printerInfoList.GetPrinterInfo(QXDIDinfo{1, 0, {}, 0}, info));
  EXPECT_EQ(info.mediaType, 0x21);
}

TEST_F(SharedStateProcessTest, AbandonedTableMutexFailsOnceThenWorks) {
  auto child = HoldInChild(kJobNoMutexId);
  child->Kill();
  int32_t jobNo = -77;
  EXPECT_FALSE(AllocJobNo(0, jobNo, false));
  EXPECT_EQ(jobNo, -77);
  EXPECT_EQ(section().JobNoTable[0][0], -1);
  EXPECT_EQ(g_libraryMutexSet[kJobNoMutexId].held.load(), 0);
  EXPECT_TRUE(AllocJobNo(0, jobNo, false));
  EXPECT_EQ(jobNo, 0);
}

TEST_F(SharedStateProcessTest, AbandonedListMutexFailsOnceThenWorks) {
  HoldListMutexInChild(BuildProfile::kPrintJobInfoMutex)->Kill();
  int32_t kind = 0, seqId = -77;
  EXPECT_FALSE(g_printJobInfoList.RegisterJob(3, 0, &kind, &seqId, 8));
  EXPECT_EQ(section().PrintJobTable[3].registered, 0);
  EXPECT_TRUE(g_printJobInfoList.RegisterJob(3, 0, &kind, &seqId, 8));
  EXPECT_EQ(seqId, 0);
}

// A printer's sorter link, in the build that keeps them, reads none (the section is a parameter, so
// that a build without the links' table does not see it).
template <class Section>
void ExpectNoSorterLink(const Section& d, int32_t usbNo) {
  if constexpr (BuildProfile::kHasConnectPSInfoList) {
    EXPECT_EQ(d.ConnectPSInfoTable[usbNo].usbNo, -1);
  }
}

int g_cleanups = 0;
void CountCleanup() { ++g_cleanups; }

TEST_F(SharedStateProcessTest, FirstAttachInitialisesOnceAndAgainAfterTheLastDetach) {
  EXPECT_EQ(section().initialised, 1);
  section().JobNoTable[4][0] = 3;
  g_cleanups = 0;
  InitialiseSharedTablesOnFirstAttach(CountCleanup);
  EXPECT_EQ(g_cleanups, 0);
  EXPECT_EQ(section().JobNoTable[4][0], 3);

  DetachQxddat();
  ASSERT_TRUE(AttachQxddat());
  EXPECT_EQ(section().initialised, 0);  // a new section
  InitialiseSharedTablesOnFirstAttach(CountCleanup);
  EXPECT_EQ(g_cleanups, 1);
  EXPECT_EQ(section().initialised, 1);
  EXPECT_EQ(section().JobNoTable[4][0], -1);
  EXPECT_EQ(section().JobInfoTable[31][2].status, BuildProfile::kJobStatus.free);
  EXPECT_EQ(section().PrinterInfoTable[31].mediaType, -1);
  ExpectNoSorterLink(section(), 31);
  EXPECT_EQ(section().PrintJobTable[31].lastSeqId, -1);
  EXPECT_EQ(g_libraryMutexSet[kUsbBusyMutexId].held.load(), 0);
}

void ExpectEveryJobInfoFreeOfThisBuild(const QXDDAT& section) {
  for (const auto& slots : section.JobInfoTable) {
    for (const JobInfo& info : slots) {
      EXPECT_EQ(info.jobNo, -1);
      EXPECT_EQ(info.status, BuildProfile::kJobStatus.free);
      EXPECT_EQ(info.usedFrameNum, 0);
    }
  }
}

bool AllZeroBytes(const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The second spare block, in the build that has one, is empty.
template <class Section>
void ExpectSpareBlockDEmpty(const Section& d) {
  if constexpr (BuildProfile::kHasSpareBlockD) {
    EXPECT_TRUE(AllZeroBytes(d.SpareBlockD, sizeof d.SpareBlockD));
  }
}

TEST_F(SharedStateProcessTest, TheFirstAttachEmptiesEveryTableWithThisBuildsFreeValues) {
  // Dirty the tables, then start on a fresh section as the first process on the machine.
  DetachQxddat();
  ASSERT_TRUE(AttachQxddat());
  QXDDAT& d = section();
  std::memset(&d, 0x5A, sizeof d);
  d.initialised = 0;
  InitialiseSharedTablesOnFirstAttach(nullptr);
  EXPECT_EQ(d.initialised, 1);
  ExpectEveryJobInfoFreeOfThisBuild(d);
  EXPECT_EQ(d.JobNoTable[31][1], -1);
  ExpectSpareBlockDEmpty(d);
  EXPECT_TRUE(AllZeroBytes(d.SpareBlock, sizeof d.SpareBlock));
  const PrintJobRecord& jobs = d.PrintJobTable[31];
  EXPECT_EQ(jobs.printLast, -1);
  EXPECT_EQ(jobs.printList[3].status, BuildProfile::kJobStatus.free);
  EXPECT_EQ(jobs.lastSeqId, -1);
  EXPECT_EQ(jobs.waiting[2].seqId, -1);
  for (const HeldJobGroup& group : jobs.held) {
    EXPECT_FALSE(HoldsAny(group));
    EXPECT_EQ(group.tempDataJobNo, -1);
    EXPECT_EQ(group.kind, 0);
  }
}

// Two processes starting at once must not both take the section for new: the first attach's
// initialisation waits for the library's first mutex while another process holds it.
TEST_F(SharedStateProcessTest, TheFirstAttachWaitsForTheLibrarysFirstMutex) {
  DetachQxddat();  // nobody has the section now
  testing::Signal held, release;
  testing::ChildProcess child("HoldsALibraryMutex", {testing::MutexArg(kUsbBusyMutexId), held, release});
  ASSERT_TRUE(held.WaitFor(kSignalWaitMs));
  ASSERT_TRUE(AttachQxddat());
  ASSERT_EQ(section().initialised, 0);
  std::atomic<bool> done{false};
  std::thread attach([&] {
    InitialiseSharedTablesOnFirstAttach(nullptr);
    done.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(done.load());
  EXPECT_EQ(section().initialised, 0);
  release.Notify();
  attach.join();
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(section().initialised, 1);
}

void FillTables() {
  ASSERT_EQ(RegisterDevicePath(kPathA, "USB"), 0);
  GetQxddat()->UsbBusyTable[0].pipe[1] = 1;
  int32_t jobNo;
  ASSERT_TRUE(AllocJobNo(0, jobNo, false));
  ASSERT_TRUE(SetPrintFrameBusy(0, kPrintFrameBoth, 1));
  GetQxddat()->SpareBlock[10] = 0x5A;
  ASSERT_TRUE(RegistJobInfo(QXDIDinfo{0, 0, {}, 0}, jobNo, 1));
  if constexpr (BuildProfile::kHasConnectPSInfoList) {
    ASSERT_TRUE(g_connectPSInfoList.SetConnectPSInfo(0, ConnectPSInfo{2, 1000}));
  }
  ASSERT_TRUE(g_printerInfoList.SetPrinterInfo(0, PrinterInfo{5, 0, 0, 0, 0}));
  int32_t kind = 0, seqId;
  ASSERT_TRUE(g_printJobInfoList.RegisterJob(0, 0, &kind, &seqId, 8));
}

TEST_F(SharedStateProcessTest, ResetReturnsTheMachineToNoPrintersAndNoJobs) {
  FillTables();
  ResetSharedTables();
  const QXDDAT& d = section();
  EXPECT_EQ(PathAt(0), "");
  EXPECT_EQ(d.UsbBusyTable[0].pipe[1], 0);
  EXPECT_EQ(d.JobNoTable[0][0], -1);
  EXPECT_EQ(d.PrintFrameTable[0][0] | d.PrintFrameTable[0][1], 0);
  EXPECT_EQ(d.SpareBlock[10], 0);
  EXPECT_EQ(d.JobInfoTable[0][0].jobNo, -1);
  EXPECT_EQ(d.JobInfoTable[0][0].status, BuildProfile::kJobStatus.free);
  ExpectNoSorterLink(d, 0);
  EXPECT_EQ(d.PrinterInfoTable[0].mediaType, -1);
  EXPECT_EQ(d.PrintJobTable[0].registered, 0);
  EXPECT_EQ(d.initialised, 1);
}

TEST_F(SharedStateProcessTest, ResetSkipsATableLockedElsewhere) {
  FillTables();
  auto child = HoldInChild(kJobNoMutexId);
  ResetSharedTables();
  EXPECT_EQ(section().JobNoTable[0][0], 0);  // skipped
  EXPECT_EQ(PathAt(0), "");                  // the others still reset
  EXPECT_EQ(section().JobInfoTable[0][0].jobNo, -1);
  EXPECT_EQ(section().PrintJobTable[0].registered, 0);
  child->Kill();
}

QX_CHILD_BODY(RegistersAJob) {
  if (!testing::AttachAsAnotherProcess()) return 10;
  int32_t jobNo;
  return RegistJobInfo(QXDIDinfo{2, 0, {}, 0}, jobNo, 1) ? 0 : 1;
}

// The stopped thread going on after the detach released its mutex: its lock's own release comes once
// more than the mutex was taken and is refused. A function of its own, so that ThreadSanitizer's
// report of the refused unlock is suppressed for this call alone (scripts/tsan.supp).
[[gnu::noinline]] void RefusedRelease(std::unique_ptr<TableLock>& lock) { lock.reset(); }

TEST_F(SharedStateProcessTest, DetachReleasesAMutexThisProcessStillHolds) {
  auto stuck = std::make_unique<TableLock>(kJobInfoMutexId);  // as if a thread stopped inside an accessor
  ASSERT_TRUE(*stuck);
  ASSERT_EQ(g_libraryMutexSet[kJobInfoMutexId].held.load(), 1);
  ReleaseHeldLibraryMutexes();
  EXPECT_EQ(testing::RunInChild("RegistersAJob"), 0);
  EXPECT_EQ(section().JobInfoTable[2][0].jobNo, 0);
  RefusedRelease(stuck);
}

constexpr int32_t kStagedUsbNo = 9;

// The second job of printer kStagedUsbNo: tells when registered (first signal) and when in the
// print list (second), then waits for the first job to end.
QX_CHILD_BODY(StagesTheSecondJob) {
  testing::Signal registered = testing::Signal::FromArg(args.at(0)), appended = testing::Signal::FromArg(args.at(1));
  if (!testing::AttachAsAnotherProcess()) return 10;
  CPrintJobInfoList23& list = g_printJobInfoList;
  int32_t k = 0, second = -1;
  if (!list.RegisterJob(kStagedUsbNo, 2, &k, &second, 8) || second != 1) return 11;
  registered.Notify();
  if (!list.WaitToStart(kStagedUsbNo, second, CPrintJobInfoList23::kNoTimeOut)) return 12;
  if (!list.MoveJob_WaitingToPrint(kStagedUsbNo, second, 0, CPrintJobInfoList23::kNoTimeOut, 0)) return 13;
  appended.Notify();
  if (!list.WaitForBeforeJobStatus(kStagedUsbNo, second, 5, CPrintJobInfoList23::kNoTimeOut, 100)) return 14;
  if (!list.SetJobStatus(kStagedUsbNo, second, 4)) return 15;
  return 0;
}

// Two processes submit a job each to one printer; the list orders and stages them.
TEST_F(SharedStateProcessTest, JobsOfTwoProcessesAreStagedInOrder) {
  constexpr int32_t kUsbNo = kStagedUsbNo;
  CPrintJobInfoList23& list = g_printJobInfoList;
  int32_t kind = 0, first = -1;
  ASSERT_TRUE(list.RegisterJob(kUsbNo, 1, &kind, &first, 8));
  ASSERT_TRUE(list.WaitToStart(kUsbNo, first, 2000));
  ASSERT_TRUE(list.MoveJob_WaitingToPrint(kUsbNo, first, 0, 2000, 0));

  testing::Signal registered, appended;
  testing::ChildProcess child("StagesTheSecondJob", {registered, appended});
  ASSERT_TRUE(registered.WaitFor(kSignalWaitMs));
  EXPECT_FALSE(appended.WaitFor(300));  // the first job has not begun processing
  EXPECT_EQ(section().PrintJobTable[kUsbNo].printLast, 0);
  ASSERT_TRUE(list.SetJobStatus(kUsbNo, first, 2));
  ASSERT_TRUE(appended.WaitFor(kSignalWaitMs));
  plat::Sleep(1000);
  EXPECT_EQ(section().PrintJobTable[kUsbNo].printList[1].status, 1);  // still waiting for the first
  ASSERT_TRUE(list.SetJobStatus(kUsbNo, first, 5));
  ASSERT_EQ(child.Wait(), 0);

  const PrintJobRecord& r = section().PrintJobTable[kUsbNo];
  ASSERT_EQ(r.printLast, 1);
  EXPECT_EQ(r.printList[0].jobId, first);
  EXPECT_EQ(r.printList[1].jobId, 1);
  EXPECT_EQ(r.printList[1].status, 4);
  EXPECT_EQ(r.registered, 2);
  // The child's job ended with its process: the next operation drops it.
  ASSERT_TRUE(list.DeleteJob(kUsbNo, first));
  EXPECT_FALSE(list.DeleteJob(kUsbNo, 1));
  EXPECT_EQ(r.printLast, -1);
  EXPECT_EQ(r.lastSeqId, -1);
}

constexpr int32_t kDeadJobUsbNo = 11;

// Registers a job on printer kDeadJobUsbNo, puts it into the print list as sending, tells, and waits
// to be killed there, as a process killed mid-transfer would leave it.
QX_CHILD_BODY(DiesWhileItsJobSends) {
  testing::Signal sending = testing::Signal::FromArg(args.at(0));
  if (!testing::AttachAsAnotherProcess()) return 10;
  CPrintJobInfoList23& list = g_printJobInfoList;
  int32_t kind = 0, seqId = -1;
  if (!list.RegisterJob(kDeadJobUsbNo, 1, &kind, &seqId, 8)) return 11;
  if (!list.WaitToStart(kDeadJobUsbNo, seqId, 2000)) return 12;
  if (!list.MoveJob_WaitingToPrint(kDeadJobUsbNo, seqId, 0, 2000, 0)) return 13;
  if (!list.SetJobStatus(kDeadJobUsbNo, seqId, 4)) return 14;
  sending.Notify();
  for (;;) plat::Sleep(1000);
}

// A job of a killed process neither holds up the jobs behind it nor counts against the printer's limit.
TEST_F(SharedStateProcessTest, AJobOfAKilledProcessLeavesTheList) {
  CPrintJobInfoList23& list = g_printJobInfoList;
  testing::Signal sending;
  testing::ChildProcess child("DiesWhileItsJobSends", {sending});
  ASSERT_TRUE(sending.WaitFor(kSignalWaitMs));
  int32_t kind = 0, mine = -1;
  ASSERT_TRUE(list.RegisterJob(kDeadJobUsbNo, 2, &kind, &mine, 2));
  ASSERT_TRUE(list.WaitToStart(kDeadJobUsbNo, mine, 2000));
  ASSERT_TRUE(list.MoveJob_WaitingToPrint(kDeadJobUsbNo, mine, 0, 2000, 0));
  EXPECT_FALSE(list.WaitForBeforeJobStatus(kDeadJobUsbNo, mine, 5, 1000, 100));  // the child's job sends

  child.Kill();
  EXPECT_TRUE(list.WaitForBeforeJobStatus(kDeadJobUsbNo, mine, 5, 1000, 100));
  const PrintJobRecord& r = section().PrintJobTable[kDeadJobUsbNo];
  EXPECT_EQ(r.printLast, 0);
  EXPECT_EQ(r.printList[0].jobId, mine);
  EXPECT_EQ(r.registered, 1);
  int32_t next = -1;
  EXPECT_TRUE(list.RegisterJob(kDeadJobUsbNo, 1, &kind, &next, 2));  // the limit counts the living only
  EXPECT_TRUE(list.DeleteJob(kDeadJobUsbNo, mine));
  EXPECT_TRUE(list.DeleteJob(kDeadJobUsbNo, next));
  EXPECT_EQ(r.lastSeqId, -1);
}

}  // namespace
}  // namespace qx::printctl
