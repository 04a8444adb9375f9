// The second build's shared job list: four jobs a printer, one held image a group, status 8 free.
#include <gtest/gtest.h>

#include "link/shared_state_test_fixture.h"

namespace qx::printctl {
namespace {

using SecondJobListTest = testing::SharedStateTest;

// Every test here uses this one slot and expects its first registered id to be 0.
constexpr int32_t kPrinter = 4;

// Returns the new sequence id, or -1 when RegisterJob refuses. Kind goes by pointer and may pack
// two 16-bit values.
int32_t RegisterOne(int32_t groupNo, int32_t kind = 0) {
  int32_t seqId = -1;
  return g_printJobInfoList.RegisterJob(kPrinter, groupNo, &kind, &seqId) ? seqId : -1;
}

TEST_F(SecondJobListTest, AFifthJobIsRefusedUntilOneIsDeleted) {
  int32_t ids[4];
  for (int32_t i = 0; i < 4; ++i) {
    // The groups run 0, 1, 2, 0, so no group limit is what stops the fifth job.
    ids[i] = RegisterOne(i % 3);
    ASSERT_EQ(ids[i], i);
    // Keep the waiting list short: three may wait at once.
    if (i < 3) {
      // A kind 2 job is accepted behind any entry of a print list that is not full, so each of
      // these moves goes through without waiting.
      ASSERT_TRUE(g_printJobInfoList.MoveJob_WaitingToPrint(kPrinter, ids[i], 2, 0));
    }
  }
  EXPECT_EQ(RegisterOne(1), -1);
  EXPECT_EQ(section().PrintJobTable[kPrinter].registered, 4);
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kPrinter, ids[0]));
  // The new id is 4, not 0: ids keep counting up while any job is still registered.
  EXPECT_EQ(RegisterOne(1), 4);
}

TEST_F(SecondJobListTest, AfterTheLastJobIsDeletedSequenceIdsStartAgain) {
  const int32_t first = RegisterOne(0);
  const int32_t second = RegisterOne(1);
  ASSERT_EQ(second, first + 1);
  EXPECT_TRUE(g_printJobInfoList.DeleteJob(kPrinter, first));
  EXPECT_TRUE(g_printJobInfoList.DeleteJob(kPrinter, second));
  EXPECT_FALSE(g_printJobInfoList.DeleteJob(kPrinter, second));  // found nowhere: no count change
  EXPECT_EQ(section().PrintJobTable[kPrinter].registered, 0);
  // With the list empty again, numbering restarts at 0 instead of following second.
  EXPECT_EQ(RegisterOne(0), 0);
}

TEST_F(SecondJobListTest, TheFirstJobInPrintReadsTheFreeStatusAhead) {
  const int32_t job = RegisterOne(0);
  ASSERT_TRUE(g_printJobInfoList.MoveJob_WaitingToPrint(kPrinter, job, 0, 0));
  // With nothing ahead of the job, the status read ahead is the free value 8, so waiting for 8
  // succeeds and waiting for 9 does not.
  EXPECT_TRUE(g_printJobInfoList.WaitForBeforeJobStatus(kPrinter, job, 8, 0, 1));
  EXPECT_FALSE(g_printJobInfoList.WaitForBeforeJobStatus(kPrinter, job, 9, 0, 1));
  ASSERT_TRUE(g_printJobInfoList.DeleteJob(kPrinter, job));
  // Once the job is deleted, the last print status reads as free, 8.
  EXPECT_TRUE(g_printJobInfoList.WaitForLastPrintJobStatus(kPrinter, job, 8, 0, 1));
}

// A held group keeps one image: parking a second job over it would lose the first.
TEST_F(SecondJobListTest, ParkingAJobRefusesAGroupThatHoldsOne) {
  // The low 16 bits hold 1230 and the high bits 1844, so size is 1844 × 65536 + 1230 =
  // 120,849,614.
  const int32_t size = 1230 | (1844 << 16);
  const int32_t first = RegisterOne(1, size);
  ASSERT_TRUE(g_printJobInfoList.MoveJob_WaitingToHeld(kPrinter, first));
  const int32_t second = RegisterOne(1, size);
  ASSERT_NE(second, -1);
  EXPECT_FALSE(g_printJobInfoList.MoveJob_WaitingToHeld(kPrinter, second));
  HeldJobGroup held;
  ASSERT_TRUE(g_printJobInfoList.GetHeldJob(kPrinter, 1, &held));
  EXPECT_EQ(held.jobId, first);
  EXPECT_EQ(held.kind, size);
  // No temp data has arrived for the held job, so its job number is still -1.
  EXPECT_EQ(held.tempDataJobNo, -1);
  // The refused job is still waiting, and parks once the group is free again.
  ASSERT_TRUE(g_printJobInfoList.MoveJob_HeldToPrint(kPrinter, first, 1, 0));
  EXPECT_TRUE(g_printJobInfoList.MoveJob_WaitingToHeld(kPrinter, second));
}

TEST_F(SecondJobListTest, AnEmptyGroupTakesNoChange) {
  HeldJobGroup before;
  ASSERT_TRUE(g_printJobInfoList.GetHeldJob(kPrinter, 2, &before));
  // Each of these calls returns false on group 2, which holds no job, and the fields checked below
  // keep their free values.
  EXPECT_FALSE(g_printJobInfoList.FinalizeReqHeldJob(kPrinter, 2, 1));
  EXPECT_FALSE(g_printJobInfoList.SetHeldJobReady(kPrinter, 2, 1));
  EXPECT_FALSE(g_printJobInfoList.SetJobNoRecievedTempData(kPrinter, 2, 7));
  EXPECT_FALSE(g_printJobInfoList.FinalizeReqLatestJob(kPrinter, 2, 1));
  const HeldJobGroup& after = section().PrintJobTable[kPrinter].held[2];
  EXPECT_EQ(after.jobId, -1);
  EXPECT_EQ(after.finalizeReq, 0);
  EXPECT_EQ(after.ready, 0);
  EXPECT_EQ(after.tempDataJobNo, -1);
  EXPECT_EQ(before.jobId, -1);
}

TEST_F(SecondJobListTest, CanAppendKeepsATwoImageSheetTogether) {
  const struct {
    const char* name;
    int32_t lastKind;  // -1: an empty print list
    int32_t lastStatus;
    int32_t kind;
    bool accepted;
  } cases[] = {
      {"empty list, own sheet", -1, 0, 0, true},
      {"empty list, carried image", -1, 0, 1, true},
      {"behind a carried image, own sheet", 1, 3, 0, false},
      {"behind a carried image, another carried", 1, 3, 1, false},
      {"behind a carried image, its sender", 1, 1, 2, true},
      {"behind a job at status 1", 0, 1, 0, false},
      {"behind a job past status 1", 0, 2, 0, true},
      {"sender behind a job at status 1", 0, 1, 2, true},
  };
  // Kind 1 is a carried image and kind 2 its sender. Behind a carried image, only a sender may
  // follow. Behind a job still at status 1, likewise only a sender may follow. Past status 1, any
  // kind may follow.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrintJobRecord record{};
    // printLast is the index of the last entry: -1 for an empty list, 0 for one entry.
    record.printLast = c.lastKind < 0 ? -1 : 0;
    // Only entry 0 is filled. For an empty list it gets kind 0, which is never read because
    // printLast is -1.
    record.printList[0] = PrintJobEntry{5, c.lastStatus, c.lastKind < 0 ? 0 : c.lastKind, {}, {}};
    EXPECT_EQ(CPrintJobInfoList23::CanAppendPrintJob(record, c.kind), c.accepted);
  }
  PrintJobRecord full{};
  // A printLast of 3 means four entries, so even a sender, accepted elsewhere, is refused.
  full.printLast = 3;
  EXPECT_FALSE(CPrintJobInfoList23::CanAppendPrintJob(full, 2));
}

TEST_F(SecondJobListTest, AJobBehindACarriedImageWaitsForTheSheetsSender) {
  const int32_t carried = RegisterOne(0);
  // Kind 1 makes this a carried image, so a following kind 0 job must wait for a sender.
  ASSERT_TRUE(g_printJobInfoList.MoveJob_WaitingToPrint(kPrinter, carried, 1, 0));
  const int32_t next = RegisterOne(1);
  EXPECT_FALSE(g_printJobInfoList.MoveJob_WaitingToPrint(kPrinter, next, 0, 0));  // no time to wait
  const int32_t sender = RegisterOne(2);
  ASSERT_TRUE(g_printJobInfoList.MoveJob_WaitingToPrint(kPrinter, sender, 2, 0));
  EXPECT_FALSE(g_printJobInfoList.MoveJob_WaitingToPrint(kPrinter, next, 0, 0));  // the sender is at 1
  // Raising the sender past status 1 opens the way for the own-sheet job.
  ASSERT_TRUE(g_printJobInfoList.SetJobStatus(kPrinter, sender, 2));
  EXPECT_TRUE(g_printJobInfoList.MoveJob_WaitingToPrint(kPrinter, next, 0, 0));
  // Entries 0, 1 and 2 are now in print, so printLast is 2.
  EXPECT_EQ(section().PrintJobTable[kPrinter].printLast, 2);
}

TEST_F(SecondJobListTest, ASlotOutsideTheTableIsRefused) {
  int32_t kind = 0, seqId = -1;
  // Slot numbers run 0 to 31, so both 32 and -1 are refused.
  EXPECT_FALSE(g_printJobInfoList.RegisterJob(32, 0, &kind, &seqId));
  EXPECT_FALSE(g_printJobInfoList.RegisterJob(-1, 0, &kind, &seqId));
  EXPECT_FALSE(g_printJobInfoList.DeleteJob(32, 0));
  HeldJobGroup held;
  // Group 3 lies past the held groups, and the refusal leaves held with jobId -1.
  EXPECT_FALSE(g_printJobInfoList.GetHeldJob(kPrinter, 3, &held));
  EXPECT_EQ(held.jobId, -1);
}

}  // namespace
}  // namespace qx::printctl
