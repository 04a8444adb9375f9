#include "link/print_job_info_list23.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <span>
#include <string>
#include <thread>

#include "link/print_job_info_list23_test_fixture.h"
#include "link/section_holders.h"
#include "platform/clock.h"
#include "platform/handle.h"
#include "platform/named_mutex.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

constexpr int32_t kFreeJobStatus = BuildProfile::kJobStatus.free;

// The held id at `position` of a group, of a build whose groups hold several ids or one.
template <class Group>
auto& HeldIdAt(Group& group, int32_t position) {
  if constexpr (kHoldsSeveralIds) {
    return group.jobIds[position];
  } else {
    return group.jobId;
  }
}

// The ids a group holds, of a build whose groups count them or hold one.
template <class Group>
int32_t HeldCountOf(const Group& group) {
  if constexpr (kHoldsSeveralIds) {
    return group.count;
  } else {
    return group.jobId != -1 ? 1 : 0;
  }
}

template <class Group>
void SetHeldCount(Group& group, int32_t count) {
  if constexpr (kHoldsSeveralIds) group.count = count;
}

template <class Entry>
void SetNextPartNo(Entry& entry, int32_t nextPartNo) {
  if constexpr (BuildProfile::kHasPrintPartNumbers) entry.nextPartNo = nextPartNo;
}

// The part number an entry says comes next; 0 in a build whose entries carry none.
template <class Entry>
int32_t NextPartNoOf(const Entry& entry) {
  if constexpr (BuildProfile::kHasPrintPartNumbers) {
    return entry.nextPartNo;
  } else {
    return 0;
  }
}

TEST_F(PrintJobListTest, EmptyRecordAfterInit) {
  list.InitData();
  const PrintJobRecord& r = record();
  EXPECT_EQ(r.printLast, -1);
  EXPECT_EQ(r.registered, 0);
  EXPECT_EQ(r.lastSeqId, -1);
  EXPECT_EQ(r.waitLast, -1);
  for (const PrintJobEntry& e : r.printList) {
    EXPECT_EQ(e.jobId, -1);
    EXPECT_EQ(e.status, kFreeJobStatus);
    if constexpr (BuildProfile::kHasPrintPartNumbers) {
      EXPECT_EQ(NextPartNoOf(e), 1);
    }
  }
  for (const WaitingJobEntry& w : r.waiting) EXPECT_EQ(w.seqId, -1);
  for (const HeldJobGroup& g : r.held) {
    EXPECT_EQ(HeldIdAt(g, kHeldIdsPerGroup - 1), -1);
    EXPECT_EQ(g.tempDataJobNo, -1);
    EXPECT_EQ(HeldCountOf(g), 0);
  }
}

TEST_F(PrintJobListTest, RegistrationNeedsRoomInTheWaitingList) {
  EXPECT_EQ(Register(0), 0);
  int32_t kind = 0, seqId = -77;
  EXPECT_FALSE(list.RegisterJob(kListUsbNo, 0, &kind, &seqId, 8));  // group 0 already waits
  EXPECT_EQ(Register(1), 1);
  EXPECT_EQ(Register(2), 2);
  EXPECT_FALSE(list.RegisterJob(kListUsbNo, 3, &kind, &seqId, 8));  // three wait
  EXPECT_EQ(seqId, -77);
  EXPECT_EQ(record().registered, 3);
  EXPECT_FALSE(list.RegisterJob(kListUsbNo, 3, nullptr, &seqId, 8));
  EXPECT_FALSE(list.RegisterJob(kListUsbNo, 3, &kind, nullptr, 8));
  EXPECT_FALSE(list.RegisterJob(32, 0, &kind, &seqId, 8));
}

TEST_F(PrintJobListTest, NumberingRestartsWhenTheLastJobIsDeleted) {
  const int32_t a = Printing(), b = Register(1);
  ASSERT_EQ(b, 1);
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, a));
  EXPECT_EQ(Register(2), 2);  // one still registered
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, b));
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, 2));
  EXPECT_FALSE(list.DeleteJob(kListUsbNo, 2));  // found nowhere: no count change
  EXPECT_EQ(record().registered, 0);
  EXPECT_EQ(Register(0), 0);
}

TEST_F(PrintJobListTest, DeleteOfUnknownJobChangesNoCount) {
  Register(0);
  EXPECT_FALSE(list.DeleteJob(kListUsbNo, 9));
  EXPECT_FALSE(list.DeleteJob(kListUsbNo, -1));
  EXPECT_EQ(record().registered, 1);
  EXPECT_EQ(record().lastSeqId, 0);
}

TEST_F(PrintJobListTest, DeleteFromThePrintListMovesLaterEntriesUp) {
  const int32_t a = Printing(), b = Printing(), c = Printing();
  ASSERT_TRUE(list.SetJobStatus(kListUsbNo, c, 5));
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, b));
  EXPECT_EQ(record().printLast, 1);
  EXPECT_EQ(record().printList[0].jobId, a);
  EXPECT_EQ(record().printList[1].jobId, c);
  EXPECT_EQ(record().printList[1].status, 5);
  EXPECT_EQ(record().printList[2].jobId, -1);
  EXPECT_EQ(record().printList[2].status, kFreeJobStatus);
}

PrintJobRecord RecordEndingWith(int32_t kind, int32_t status, int32_t nextPartNo, int32_t printLast = 0) {
  PrintJobRecord r{};
  r.printLast = printLast;
  r.printList[printLast] = PrintJobEntry{7, status, kind, PrintEndInfo{}, {}};
  SetNextPartNo(r.printList[printLast], nextPartNo);
  return r;
}

struct AppendCase {
  const char* name;
  PrintJobRecord record;
  int32_t partNoOrKind;
  bool accepted;
};

// Entries with part numbers follow the sheet's parts; entries without are told by their kind: only a
// two-image sheet's sender (kind 2) may follow its carried image (kind 1).
TEST(CanAppendPrintJob, KeepsComposedSheetsTogether) {
  PrintJobRecord empty{};
  empty.printLast = -1;
  const AppendCase partCases[] = {
      {"empty list, part 0", empty, 0, true},
      {"empty list, part 5", empty, 5, true},
      {"full list", RecordEndingWith(0, 5, 1, kPrintListCapacity - 1), 2, false},
      {"one short of full", RecordEndingWith(0, 5, 1, kPrintListCapacity - 2), 0, true},
      {"behind placed image, its next part", RecordEndingWith(1, 1, 3), 3, true},
      {"behind placed image, another part", RecordEndingWith(1, 2, 3), 2, false},
      {"behind placed image, normal job", RecordEndingWith(1, 5, 3), 0, false},
      {"part 0 behind a job not yet processing", RecordEndingWith(0, 1, 1), 0, false},
      {"part 1 behind a job not yet processing", RecordEndingWith(2, 1, 4), 1, false},
      {"part 2 behind a job not yet processing", RecordEndingWith(0, 1, 1), 2, true},
      {"part 0 behind a processing job", RecordEndingWith(0, 2, 1), 0, true},
  };
  const AppendCase kindCases[] = {
      {"empty list, own sheet", empty, 0, true},
      {"empty list, carried image", empty, 1, true},
      {"behind a carried image, own sheet", RecordEndingWith(1, 3, 0), 0, false},
      {"behind a carried image, another carried", RecordEndingWith(1, 3, 0), 1, false},
      {"behind a carried image, its sender", RecordEndingWith(1, 1, 0), 2, true},
      {"behind a job at status 1", RecordEndingWith(0, 1, 0), 0, false},
      {"behind a job past status 1", RecordEndingWith(0, 2, 0), 0, true},
      {"sender behind a job at status 1", RecordEndingWith(0, 1, 0), 2, true},
      {"full list", RecordEndingWith(0, 0, 0, kPrintListCapacity - 1), 2, false},
  };
  const std::span<const AppendCase> cases = BuildProfile::kHasPrintPartNumbers
                                                ? std::span<const AppendCase>(partCases)
                                                : std::span<const AppendCase>(kindCases);
  for (const AppendCase& c : cases) {
    EXPECT_EQ(CPrintJobInfoList23::CanAppendPrintJob(c.record, c.partNoOrKind), c.accepted) << c.name;
  }
}

TEST_F(PrintJobListTest, AJobPastTheDefaultLimitIsRefusedUntilOneIsDeleted) {
  const auto registerOne = [&](int32_t groupNo) {
    int32_t kind = 0, seqId = -1;
    return list.RegisterJob(kListUsbNo, groupNo, &kind, &seqId) ? seqId : -1;
  };
  int32_t ids[kRegisteredJobLimit];
  for (int32_t i = 0; i < kRegisteredJobLimit; ++i) {
    ids[i] = registerOne(i % 3);
    ASSERT_EQ(ids[i], i);
    // Keep the waiting list short: three may wait at once.
    if (i < 3) {
      ASSERT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, ids[i], 2, 0));
      ASSERT_TRUE(list.SetJobStatus(kListUsbNo, ids[i], 2));
    }
  }
  EXPECT_EQ(registerOne(1), -1);
  EXPECT_EQ(record().registered, kRegisteredJobLimit);
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, ids[0]));
  EXPECT_EQ(registerOne(1), kRegisteredJobLimit);
}

TEST_F(PrintJobListTest, ASlotOutsideTheTableIsRefused) {
  int32_t kind = 0, seqId = -1;
  EXPECT_FALSE(list.RegisterJob(32, 0, &kind, &seqId));
  EXPECT_FALSE(list.RegisterJob(-1, 0, &kind, &seqId));
  EXPECT_FALSE(list.DeleteJob(32, 0));
  HeldJobGroup held;
  EXPECT_FALSE(list.GetHeldJob(kListUsbNo, kHeldGroups, &held));
  EXPECT_EQ(HeldIdAt(held, 0), -1);
}

// A held group that keeps one image: parking a second job over it would lose the first.
TEST_F(PrintJobListTest, ParkingAJobRefusesAGroupThatHoldsOne) {
  if constexpr (kHoldsSeveralIds) GTEST_SKIP() << "this build's held groups take a layout sheet's images";
  const int32_t size = 1230 | (1844 << 16);
  const int32_t first = Register(1, size);
  ASSERT_TRUE(list.MoveJob_WaitingToHeld(kListUsbNo, first));
  const int32_t second = Register(1, size);
  ASSERT_NE(second, -77);
  EXPECT_FALSE(list.MoveJob_WaitingToHeld(kListUsbNo, second));
  HeldJobGroup held;
  ASSERT_TRUE(list.GetHeldJob(kListUsbNo, 1, &held));
  EXPECT_EQ(HeldIdAt(held, 0), first);
  EXPECT_EQ(held.kind, size);
  EXPECT_EQ(held.tempDataJobNo, -1);
  // The refused job is still waiting, and parks once the group is free again.
  ASSERT_TRUE(list.MoveJob_HeldToPrint(kListUsbNo, first, 1, 0));
  EXPECT_TRUE(list.MoveJob_WaitingToHeld(kListUsbNo, second));
}

TEST_F(PrintJobListTest, AJobBehindACarriedImageWaitsForTheSheetsSender) {
  if constexpr (BuildProfile::kHasPrintPartNumbers) GTEST_SKIP() << "this build's entries follow by part number";
  const int32_t carried = Register(0);
  ASSERT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, carried, 1, 0));
  const int32_t next = Register(1);
  EXPECT_FALSE(list.MoveJob_WaitingToPrint(kListUsbNo, next, 0, 0));  // no time to wait
  const int32_t sender = Register(2);
  ASSERT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, sender, 2, 0));
  EXPECT_FALSE(list.MoveJob_WaitingToPrint(kListUsbNo, next, 0, 0));  // the sender is at 1
  ASSERT_TRUE(list.SetJobStatus(kListUsbNo, sender, 2));
  EXPECT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, next, 0, 0));
  EXPECT_EQ(record().printLast, 2);
}

TEST_F(PrintJobListTest, WaitToStartInWaitingOrder) {
  const int32_t a = Register(0), b = Register(1);
  EXPECT_TRUE(list.WaitToStart(kListUsbNo, a, kForever));
  EXPECT_FALSE(list.WaitToStart(kListUsbNo, b, kShortWait));
  EXPECT_FALSE(list.WaitToStart(kListUsbNo, 9, kForever));
  ASSERT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, a, 0, kShortWait, 0));
  EXPECT_TRUE(list.WaitToStart(kListUsbNo, b, kShortWait));
}

TEST_F(PrintJobListTest, GroupOperationsNeedAHeldId) {
  EXPECT_FALSE(list.SetJobNoRecievedTempData(kListUsbNo, 0, 1));
  EXPECT_FALSE(list.SetHeldJobReady(kListUsbNo, 0, 1));
  EXPECT_FALSE(list.FinalizeReqHeldJob(kListUsbNo, 0, 1));
  EXPECT_FALSE(list.FinalizeReqLatestJob(kListUsbNo, 0, 1));
  EXPECT_EQ(record().held[0].finalizeReq, 0);
  EXPECT_EQ(record().held[0].ready, 0);
  EXPECT_EQ(record().held[0].tempDataJobNo, -1);
  EXPECT_EQ(HeldIdAt(record().held[0], 0), -1);
  for (int32_t group : {-1, 3}) {
    HeldJobGroup held{};
    HeldIdAt(held, 0) = 9;
    SetHeldCount(held, 9);
    EXPECT_FALSE(list.GetHeldJob(kListUsbNo, group, &held));
    EXPECT_EQ(HeldCountOf(held), 0);
    EXPECT_EQ(HeldIdAt(held, 0), -1);
    EXPECT_FALSE(list.FinalizeReqHeldJob(kListUsbNo, group, 1));
    EXPECT_FALSE(list.WaitForHeldJobDeleted(kListUsbNo, group, kShortWait));
  }
}

TEST_F(PrintJobListTest, FinalizeReqLatestJobPrefersTheWaitingJob) {
  const int32_t held = Register(1);
  ASSERT_TRUE(list.MoveJob_WaitingToHeld(kListUsbNo, held));
  const int32_t waiting = Register(1);
  ASSERT_TRUE(list.FinalizeReqLatestJob(kListUsbNo, 1, 2));
  EXPECT_EQ(record().waiting[0].finalizeReq, 2);
  EXPECT_EQ(record().held[1].finalizeReq, 0);
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, waiting));
  ASSERT_TRUE(list.FinalizeReqLatestJob(kListUsbNo, 1, 1));
  EXPECT_EQ(record().held[1].finalizeReq, 1);
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, held));
  EXPECT_EQ(record().held[1].finalizeReq, 0);  // emptied group is reset
  EXPECT_EQ(record().registered, 0);
}

TEST_F(PrintJobListTest, WaitForJobToMoveToPrint) {
  const int32_t a = Register(0);
  EXPECT_FALSE(list.WaitForJobToMoveToPrint(kListUsbNo, a, kShortWait));
  ASSERT_TRUE(list.MoveJob_WaitingToHeld(kListUsbNo, a));
  EXPECT_FALSE(list.WaitForJobToMoveToPrint(kListUsbNo, a, kShortWait));
  std::thread mover([&] { list.MoveJob_HeldToPrint(kListUsbNo, a, 1, kForever, 1); });
  EXPECT_TRUE(list.WaitForJobToMoveToPrint(kListUsbNo, a, kForever));
  mover.join();
  EXPECT_FALSE(list.WaitForJobToMoveToPrint(kListUsbNo, 9, kForever));
}

TEST_F(PrintJobListTest, StatusWaitsSeeTheEntryAheadOrTheLastEntry) {
  // An empty list, and a job with nothing ahead, read the free status.
  EXPECT_TRUE(list.WaitForLastPrintJobStatus(kListUsbNo, 0, kFreeJobStatus, kForever, 100));
  const int32_t a = Printing(), b = Printing();
  EXPECT_TRUE(list.WaitForBeforeJobStatus(kListUsbNo, a, kFreeJobStatus, kForever, 100));
  EXPECT_FALSE(list.WaitForBeforeJobStatus(kListUsbNo, a, kFreeJobStatus + 1, kShortWait, 100));
  EXPECT_FALSE(list.WaitForBeforeJobStatus(kListUsbNo, b, 5, kShortWait, 100));
  EXPECT_FALSE(list.WaitForLastPrintJobStatus(kListUsbNo, a, 3, kShortWait, 100));

  std::thread job([&] {
    plat::Sleep(1000);
    list.SetJobStatus(kListUsbNo, a, 5);
    list.SetJobStatus(kListUsbNo, b, 3);
  });
  EXPECT_TRUE(list.WaitForBeforeJobStatus(kListUsbNo, b, 5, kForever, 100));
  EXPECT_TRUE(list.WaitForLastPrintJobStatus(kListUsbNo, a, 3, kForever, 100));
  job.join();
  EXPECT_TRUE(list.SetJobStatus(kListUsbNo, 99, 4));  // absent: no change, still true
  EXPECT_FALSE(list.SetJobStatus(32, a, 4));
}

// Waits, in a process that can be killed if it never returns, for the job ahead of job `waiting`
// (the first argument) and of job 9, neither of them in the print list; tells when done (second).
QX_CHILD_BODY(WaitsForTheJobAheadOfAbsentJobs) {
  testing::Signal returned = testing::Signal::FromArg(args.at(1));
  if (!testing::AttachAsAnotherProcess()) return 10;
  const auto waiting = static_cast<int32_t>(testing::ArgNumber(args, 0));
  CPrintJobInfoList23& list = g_printJobInfoList;
  const bool result = list.WaitForBeforeJobStatus(kListUsbNo, waiting, 1, kForever, 100) ||
                      list.WaitForBeforeJobStatus(kListUsbNo, 9, 1, kForever, 100);
  returned.Notify();
  return result ? 1 : 0;
}

TEST_F(PrintJobListTest, WaitForTheJobAheadOfAnAbsentJobEndsAtOnce) {
  Printing();
  const int32_t waiting = Register(1);
  testing::Signal returned;
  testing::ChildProcess child("WaitsForTheJobAheadOfAbsentJobs", {waiting, returned});
  const bool ended = returned.WaitFor(10000);
  if (!ended) child.Kill();
  ASSERT_TRUE(ended) << "the wait did not end";
  EXPECT_EQ(child.Wait(), 0);
}

// In a process of its own: registers a job on the list when told (first argument) and tells
// (second); once told that the job that was leaving has gone (third), 0 if its own job is still listed.
QX_CHILD_BODY(RegistersBesideALeavingJob) {
  testing::Signal registerNow = testing::Signal::FromArg(args.at(0));
  testing::Signal registered = testing::Signal::FromArg(args.at(1)), left = testing::Signal::FromArg(args.at(2));
  if (!testing::AttachAsAnotherProcess()) return 10;
  if (!registerNow.WaitFor(30000)) return 11;
  const int32_t kind = 0;
  int32_t seqId = -1;
  if (!g_printJobInfoList.RegisterJob(kListUsbNo, 0, &kind, &seqId, 8)) return 12;
  registered.Notify();
  if (!left.WaitFor(30000)) return 13;
  return g_printJobInfoList.WaitToStart(kListUsbNo, seqId, kShortWait) ? 0 : 1;
}

// Another process's job registered while a job of this process leaves the list may be given the
// leaving job's id: it keeps its mark, and so its entry, once the leaving job has let go of its own.
using LeavingJobListTest = PrintJobListTest;  // not in the thread checker's run: it peeks at the record
TEST_F(LeavingJobListTest, AJobRegisteredAsAnotherLeavesKeepsItsEntry) {
  const int32_t leaving = Register();
  testing::Signal registerNow, registered, left;
  testing::ChildProcess child("RegistersBesideALeavingJob", {registerNow, registered, left});
  // The leaving job's thread stops where it lets its mark go, after its entry is gone.
  LockJobEntriesForFork();
  std::thread deleting([&] { list.DeleteJob(kListUsbNo, leaving); });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (__atomic_load_n(&record().waitLast, __ATOMIC_ACQUIRE) >= 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The other process registers at the first moment the list lets it in: at once if the list's lock is
  // free while the leaving job stops there, else once that job has gone.
  const plat::Handle lock = plat::CreateMutex(BuildProfile::kPrintJobInfoMutex);
  const bool lockFree = plat::WaitForSingleObject(lock, 0) == plat::WaitResult::Acquired;
  if (lockFree) {
    plat::ReleaseMutex(lock);
    registerNow.Notify();
    EXPECT_TRUE(registered.WaitFor(30000));
  }
  UnlockJobEntriesAfterFork();
  deleting.join();
  plat::CloseHandle(lock);
  if (!lockFree) {
    registerNow.Notify();
    EXPECT_TRUE(registered.WaitFor(30000));
  }
  left.Notify();
  EXPECT_EQ(child.Wait(), 0);
}

TEST_F(PrintJobListTest, PrintEndInfoOfAJob) {
  const int32_t a = Printing();
  ASSERT_TRUE(list.SetPrintEndInfo(kListUsbNo, a, PrintEndInfo{1, 1204, 1}));
  PrintEndInfo read{};
  ASSERT_TRUE(list.GetPrintEndInfo(kListUsbNo, a, &read));
  EXPECT_EQ(read.recorded, 1);
  EXPECT_EQ(read.endErrCode, 1204);
  EXPECT_EQ(read.endPrintFlag, 1);
  EXPECT_FALSE(list.SetPrintEndInfo(kListUsbNo, 9, PrintEndInfo{1, 2, 3}));

  ASSERT_TRUE(list.DeleteJob(kListUsbNo, a));
  read = PrintEndInfo{5, 5, 5};
  EXPECT_FALSE(list.GetPrintEndInfo(kListUsbNo, a, &read));
  EXPECT_EQ(read.recorded, 1);
  EXPECT_EQ(read.endErrCode, 1);
  EXPECT_EQ(read.endPrintFlag, 0);
  EXPECT_FALSE(list.GetPrintEndInfo(kListUsbNo, a, nullptr));
}

TEST_F(PrintJobListTest, ResetEmptiesEveryPrinter) {
  Printing();
  Register(1);
  int32_t kind = 0, seqId;
  ASSERT_TRUE(list.RegisterJob(31, 0, &kind, &seqId, 8));
  ASSERT_TRUE(list.Reset());
  for (const PrintJobRecord& r : section().PrintJobTable) {
    EXPECT_EQ(r.printLast, -1);
    EXPECT_EQ(r.waitLast, -1);
    EXPECT_EQ(r.registered, 0);
    EXPECT_EQ(r.lastSeqId, -1);
  }
  EXPECT_EQ(Register(0), 0);
}

}  // namespace
}  // namespace qx::printctl
