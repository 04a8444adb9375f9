#include "link/print_job_info_list23.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "clock.h"
#include "link/shared_state_test_fixture.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

constexpr int32_t kListUsbNo = 5;
constexpr uint32_t kShortWait = 2000;  // ms of the scaled clock

class PrintJobListTest : public testing::SharedStateTest {
 protected:
  CPrintJobInfoList23& list = g_printJobInfoList;
  PrintJobRecord& record() { return section().PrintJobTable[kListUsbNo]; }

  int32_t Register(int32_t groupNo = 0, int32_t kind = 0) {
    int32_t seqId = -77;
    EXPECT_TRUE(list.RegisterJob(kListUsbNo, groupNo, &kind, &seqId, 8));
    return seqId;
  }
  // A job that has entered the print list and begun processing.
  int32_t Printing(int32_t groupNo = 0) {
    const int32_t seqId = Register(groupNo);
    EXPECT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, seqId, 0, kShortWait, 0));
    EXPECT_TRUE(list.SetJobStatus(kListUsbNo, seqId, 2));
    return seqId;
  }
};

TEST_F(PrintJobListTest, EmptyRecordAfterInit) {
  list.InitData();
  const PrintJobRecord& r = record();
  EXPECT_EQ(r.printLast, -1);
  EXPECT_EQ(r.registered, 0);
  EXPECT_EQ(r.lastSeqId, -1);
  EXPECT_EQ(r.waitLast, -1);
  for (const PrintJobEntry& e : r.printList) {
    EXPECT_EQ(e.jobId, -1);
    EXPECT_EQ(e.status, 10);
    EXPECT_EQ(e.nextPartNo, 1);
  }
  for (const WaitingJobEntry& w : r.waiting) EXPECT_EQ(w.seqId, -1);
  for (const HeldJobGroup& g : r.held) {
    EXPECT_EQ(g.jobIds[4], -1);
    EXPECT_EQ(g.tempDataJobNo, -1);
    EXPECT_EQ(g.count, 0);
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

struct LimitCase {
  const char* name;
  std::function<bool(CPrintJobInfoList23&, int32_t*, int32_t*)> reg;
  int32_t limit;
};

class RegisterLimitTest : public PrintJobListTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RegisterLimitTest, RefusesAtTheLimit) {
  int32_t kind = 0x00C80190, seqId = -1;
  for (int32_t i = 0; i < GetParam().limit; ++i) {
    ASSERT_TRUE(GetParam().reg(list, &kind, &seqId)) << i;
    ASSERT_EQ(seqId, i);
    ASSERT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, seqId, 0, kShortWait, 0)) << i;
    ASSERT_TRUE(list.SetJobStatus(kListUsbNo, seqId, 2));
  }
  EXPECT_FALSE(GetParam().reg(list, &kind, &seqId));
  EXPECT_EQ(record().registered, GetParam().limit);
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, 0));
  EXPECT_TRUE(GetParam().reg(list, &kind, &seqId));
  EXPECT_EQ(record().waiting[0].kind, kind);
}

INSTANTIATE_TEST_SUITE_P(
    Wrappers, RegisterLimitTest,
    ::testing::Values(
        LimitCase{"Family23Busy", [](auto& l, auto* k, auto* s) { return l.Register(kListUsbNo, 1, k, s, true); }, 4},
        LimitCase{"Family23Idle", [](auto& l, auto* k, auto* s) { return l.Register(kListUsbNo, 2, k, s, false); }, 8},
        LimitCase{"Model16Busy", [](auto& l, auto* k, auto* s) { return l.Register(kListUsbNo, k, s, true); }, 3},
        LimitCase{"Model16Idle", [](auto& l, auto* k, auto* s) { return l.Register(kListUsbNo, k, s, false); }, 6},
        LimitCase{"Model2600", [](auto& l, auto* k, auto* s) { return l.Register_2600(kListUsbNo, 0, k, s); }, 50},
        LimitCase{"Model52", [](auto& l, auto* k, auto* s) { return l.Register_52(kListUsbNo, 0, k, s); }, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintJobListTest, NumberingRestartsWhenTheLastJobIsDeleted) {
  const int32_t a = Printing(), b = Register(1);
  ASSERT_EQ(b, 1);
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, a));
  EXPECT_EQ(Register(2), 2);  // one still registered
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, b));
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, 2));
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
  EXPECT_EQ(record().printList[2].status, 10);
}

PrintJobRecord RecordEndingWith(int32_t kind, int32_t status, int32_t nextPartNo, int32_t printLast = 0) {
  PrintJobRecord r{};
  r.printLast = printLast;
  r.printList[printLast] = PrintJobEntry{7, status, kind, PrintEndInfo{}, nextPartNo};
  return r;
}

TEST(CanAppendPrintJob, KeepsComposedSheetsTogether) {
  PrintJobRecord empty{};
  empty.printLast = -1;
  struct {
    const char* name;
    PrintJobRecord record;
    int32_t partNo;
    bool accepted;
  } cases[] = {
      {"empty list, part 0", empty, 0, true},
      {"empty list, part 5", empty, 5, true},
      {"full list", RecordEndingWith(0, 5, 1, 49), 2, false},
      {"one short of full", RecordEndingWith(0, 5, 1, 48), 0, true},
      {"behind placed image, its next part", RecordEndingWith(1, 1, 3), 3, true},
      {"behind placed image, another part", RecordEndingWith(1, 2, 3), 2, false},
      {"behind placed image, normal job", RecordEndingWith(1, 5, 3), 0, false},
      {"part 0 behind a job not yet processing", RecordEndingWith(0, 1, 1), 0, false},
      {"part 1 behind a job not yet processing", RecordEndingWith(2, 1, 4), 1, false},
      {"part 2 behind a job not yet processing", RecordEndingWith(0, 1, 1), 2, true},
      {"part 0 behind a processing job", RecordEndingWith(0, 2, 1), 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(CPrintJobInfoList23::CanAppendPrintJob(c.record, c.partNo), c.accepted) << c.name;
}

TEST_F(PrintJobListTest, MoveToPrintWaitsUntilTheEntryAheadProcesses) {
  const int32_t a = Register(0), b = Register(1, 0x00640064);
  ASSERT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, a, 0, kShortWait, 0));
  EXPECT_EQ(record().printList[0].status, 1);
  EXPECT_FALSE(list.MoveJob_WaitingToPrint(kListUsbNo, b, 0, kShortWait, 0));  // a is still at status 1
  EXPECT_EQ(record().waitLast, 0);

  // Taken before the thread starts its sleep, so that a slow start of the move cannot shorten it.
  const uint32_t start = plat::GetTickCount();
  std::thread processing([&] {
    plat::Sleep(kShortWait);
    list.SetJobStatus(kListUsbNo, a, 2);
  });
  EXPECT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, b, 2, kForever, 1));
  EXPECT_GE(plat::GetTickCount() - start, kShortWait);
  processing.join();
  const PrintJobEntry& entry = record().printList[1];
  EXPECT_EQ(entry.jobId, b);
  EXPECT_EQ(entry.status, 1);
  EXPECT_EQ(entry.kind, 2);
  EXPECT_EQ(entry.nextPartNo, 2);
  EXPECT_EQ(record().waitLast, -1);
  EXPECT_EQ(record().waiting[0].seqId, -1);
}

TEST_F(PrintJobListTest, NextPartOfASheetGoesAheadOfANormalJob) {
  const int32_t image = Register(0), normal = Register(1), next = Register(2);
  ASSERT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, image, 1, kShortWait, 2));  // kind 1, next part 3
  EXPECT_FALSE(list.MoveJob_WaitingToPrint(kListUsbNo, normal, 0, kShortWait, 0));
  EXPECT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, next, 2, kShortWait, 3));
  EXPECT_EQ(record().printList[1].jobId, next);
  EXPECT_FALSE(list.MoveJob_WaitingToPrint(kListUsbNo, 42, 0, kForever, 0));  // not waiting
}

TEST_F(PrintJobListTest, WaitToStartInWaitingOrder) {
  const int32_t a = Register(0), b = Register(1);
  EXPECT_TRUE(list.WaitToStart(kListUsbNo, a, kForever));
  EXPECT_FALSE(list.WaitToStart(kListUsbNo, b, kShortWait));
  EXPECT_FALSE(list.WaitToStart(kListUsbNo, 9, kForever));
  ASSERT_TRUE(list.MoveJob_WaitingToPrint(kListUsbNo, a, 0, kShortWait, 0));
  EXPECT_TRUE(list.WaitToStart(kListUsbNo, b, kShortWait));
}

TEST_F(PrintJobListTest, HeldGroupTakesFiveJobsAndRefusesASixth) {
  int32_t ids[6];
  for (int i = 0; i < 6; ++i) {
    ids[i] = Register(1, 0x00C80190);
    if (i < 5) {
      ASSERT_TRUE(list.MoveJob_WaitingToHeld(kListUsbNo, ids[i])) << i;
    }
  }
  const PrintJobRecord before = record();
  EXPECT_FALSE(list.MoveJob_WaitingToHeld(kListUsbNo, ids[5]));
  EXPECT_EQ(std::memcmp(&record(), &before, sizeof before), 0);  // nothing overwritten
  const HeldJobGroup& group = record().held[1];
  for (int i = 0; i < 5; ++i) EXPECT_EQ(group.jobIds[i], ids[i]);
  EXPECT_EQ(group.count, 5);
  EXPECT_EQ(group.kind, 0x00C80190);
  EXPECT_EQ(record().waiting[0].seqId, ids[5]);  // still waiting

  // An id that left the group does not make room before the group is emptied.
  ASSERT_TRUE(list.DeleteJob(kListUsbNo, ids[0]));
  EXPECT_FALSE(list.MoveJob_WaitingToHeld(kListUsbNo, ids[5]));
}

TEST_F(PrintJobListTest, HeldJobsMoveToPrintAndEmptyTheirGroup) {
  const int32_t a = Register(2, 11);
  record().waiting[0].finalizeReq = 1;
  ASSERT_TRUE(list.MoveJob_WaitingToHeld(kListUsbNo, a));
  const int32_t b = Register(2, 11);
  ASSERT_TRUE(list.MoveJob_WaitingToHeld(kListUsbNo, b));
  HeldJobGroup held{};
  ASSERT_TRUE(list.GetHeldJob(kListUsbNo, 2, &held));
  EXPECT_EQ(held.jobIds[0], a);
  EXPECT_EQ(held.jobIds[1], b);
  EXPECT_EQ(held.finalizeReq, 0);  // copied from the later entry
  EXPECT_EQ(held.count, 2);
  ASSERT_TRUE(list.SetJobNoRecievedTempData(kListUsbNo, 2, 8));
  ASSERT_TRUE(list.SetHeldJobReady(kListUsbNo, 2, 1));

  ASSERT_TRUE(list.MoveJob_HeldToPrint(kListUsbNo, a, 1, kShortWait, 1));
  EXPECT_EQ(record().held[2].jobIds[0], -1);
  EXPECT_EQ(record().held[2].count, 2);
  EXPECT_EQ(record().held[2].tempDataJobNo, 8);
  EXPECT_FALSE(list.WaitForHeldJobDeleted(kListUsbNo, 2, kShortWait));
  ASSERT_TRUE(list.MoveJob_HeldToPrint(kListUsbNo, b, 1, kShortWait, 2));
  const HeldJobGroup& group = record().held[2];
  EXPECT_EQ(group.count, 0);
  EXPECT_EQ(group.tempDataJobNo, -1);
  EXPECT_EQ(group.ready, 0);
  EXPECT_EQ(group.kind, 0);
  EXPECT_TRUE(list.WaitForHeldJobDeleted(kListUsbNo, 2, kShortWait));
  EXPECT_EQ(record().printList[1].nextPartNo, 3);
  EXPECT_FALSE(list.MoveJob_HeldToPrint(kListUsbNo, a, 1, kShortWait, 1));
}

TEST_F(PrintJobListTest, GroupOperationsNeedAHeldId) {
  EXPECT_FALSE(list.SetJobNoRecievedTempData(kListUsbNo, 0, 1));
  EXPECT_FALSE(list.SetHeldJobReady(kListUsbNo, 0, 1));
  EXPECT_FALSE(list.FinalizeReqHeldJob(kListUsbNo, 0, 1));
  EXPECT_FALSE(list.FinalizeReqLatestJob(kListUsbNo, 0, 1));
  EXPECT_EQ(record().held[0].finalizeReq, 0);
  for (int32_t group : {-1, 3}) {
    HeldJobGroup held{};
    held.count = 9;
    EXPECT_FALSE(list.GetHeldJob(kListUsbNo, group, &held));
    EXPECT_EQ(held.count, 0);
    EXPECT_EQ(held.jobIds[0], -1);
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
  EXPECT_TRUE(list.WaitForLastPrintJobStatus(kListUsbNo, 0, 10, kForever, 100));  // empty list reads 10
  const int32_t a = Printing(), b = Printing();
  EXPECT_TRUE(list.WaitForBeforeJobStatus(kListUsbNo, a, 10, kForever, 100));  // nothing ahead
  EXPECT_FALSE(list.WaitForBeforeJobStatus(kListUsbNo, a, 11, kShortWait, 100));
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
