// The full build's layout sheets in the print-job list: entries that say which part of a sheet comes
// next, and held groups that take the sheet's five images.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "link/print_job_info_list23.h"
#include "link/print_job_info_list23_test_fixture.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN
namespace {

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

}  // namespace
QX_PRINTCTL_END
