// The second build's two-slot job registration: a job takes one of a printer's first two slots, never
// the third, and the job numbers are read from the two slots alone.
#include <gtest/gtest.h>

#include "link/job_info_table.h"
#include "link/job_no_table.h"
#include "link/section_holders.h"
#include "link/second/job_info_two_slots.h"
#include "link/shared_state_test_fixture.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

using JobInfoTwoSlotsTest = testing::SharedStateTest;

struct TwoSlotCase {
  const char* name;
  JobInfo first, second;  // the printer's slots before the registration
  int32_t frames;
  bool accepted;
  int32_t jobNo;
  int32_t slot;  // where the job lands
};

TEST_F(JobInfoTwoSlotsTest, TheTwoSlotRegistrationUsesOnlyTheFirstTwoSlots) {
  const JobInfo kFree{-1, 8, 0};
  const TwoSlotCase cases[] = {
      {"empty printer", kFree, kFree, 1, true, 0, 0},
      {"one one-frame job", {4, 1, 1}, kFree, 1, true, 5, 1},
      {"third one-frame job", {4, 1, 1}, {5, 1, 1}, 1, false, -1, -1},
      {"two-frame job beside one", {4, 1, 1}, kFree, 2, false, -1, -1},
      {"one beside a two-frame job", {4, 1, 2}, kFree, 1, false, -1, -1},
      {"two-frame job alone", kFree, kFree, 2, true, 0, 0},
  };
  for (const TwoSlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto& slots = section().JobInfoTable[7];
    slots[0] = c.first;
    slots[1] = c.second;
    slots[2] = kFree;
    // Jobs of this process: one nobody holds would be one whose process ended.
    for (const JobInfo& placed : {c.first, c.second}) {
      if (placed.jobNo != -1) HoldJobEntry(HolderKey(HolderTable::JobInfo, 7, placed.jobNo));
    }
    int32_t jobNo = -1;
    EXPECT_EQ(RegistJobInfo2(QXDIDinfo{7, 0, {}, 0}, jobNo, c.frames), c.accepted);
    EXPECT_EQ(jobNo, c.jobNo);
    EXPECT_EQ(slots[2].jobNo, -1);  // never the third slot
    if (c.accepted) {
      EXPECT_EQ(slots[c.slot].jobNo, c.jobNo);
      EXPECT_EQ(slots[c.slot].status, 1);
      EXPECT_EQ(slots[c.slot].usedFrameNum, c.frames);
    }
  }
  int32_t jobNo = -1;
  EXPECT_FALSE(RegistJobInfo2(QXDIDinfo{32, 0, {}, 0}, jobNo, 1));
  EXPECT_FALSE(RegistJobInfo2(QXDIDinfo{-1, 0, {}, 0}, jobNo, 1));
}

// The first export puts a two-frame job behind a one-frame one in the third slot, with the next
// number; a job of the second export may neither take that number nor go ahead of it.
TEST_F(JobInfoTwoSlotsTest, TheTwoSlotRegistrationWaitsBehindAJobInTheThirdSlot) {
  const QXDIDinfo printer{6, 0, {}, 0};
  int32_t first = -1, twoFrames = -1, jobNo = -1;
  ASSERT_TRUE(RegistJobInfo(printer, first, 1));
  ASSERT_TRUE(RegistJobInfo(printer, twoFrames, 2));
  const auto& slots = section().JobInfoTable[6];
  ASSERT_EQ(slots[2].jobNo, twoFrames);
  EXPECT_FALSE(RegistJobInfo2(printer, jobNo, 1));
  EXPECT_EQ(jobNo, -1);
  EXPECT_EQ(slots[1].jobNo, -1);
  // Once the two earlier jobs are done, the printer takes it again.
  ASSERT_TRUE(DeleteJobInfo(6, first));
  ASSERT_TRUE(DeleteJobInfo(6, twoFrames));
  EXPECT_TRUE(RegistJobInfo2(printer, jobNo, 1));
  EXPECT_EQ(jobNo, 0);
}

TEST_F(JobInfoTwoSlotsTest, GetJobNoReadsTheTwoSlotsAndNothingElse) {
  section().JobNoTable[2][0] = 6;
  section().JobNoTable[2][1] = 9;
  EXPECT_EQ(GetJobNo(2, 1), 6);
  EXPECT_EQ(GetJobNo(2, 2), 9);
  EXPECT_EQ(GetJobNo(2, 0), -1);
  EXPECT_EQ(GetJobNo(2, 3), -1);
  EXPECT_EQ(GetJobNo(32, 1), -1);
  EXPECT_EQ(GetJobNo(-1, 1), -1);
}

QX_CHILD_BODY(RegistersATwoSlotJobBeside) {
  if (!testing::AttachAsAnotherProcess()) return 10;
  InitialiseSharedTablesOnFirstAttach(nullptr);  // a later process leaves the tables alone
  int32_t jobNo = -1;
  if (!RegistJobInfo2(QXDIDinfo{5, 0, {}, 0}, jobNo, 1)) return 11;
  return jobNo;
}

TEST_F(JobInfoTwoSlotsTest, TwoProcessesAttachedToTheSectionSeeEachOthersJobs) {
  int32_t jobNo = -1;
  ASSERT_TRUE(RegistJobInfo2(QXDIDinfo{5, 0, {}, 0}, jobNo, 1));
  EXPECT_EQ(testing::RunInChild("RegistersATwoSlotJobBeside"), 1);
  EXPECT_EQ(section().JobInfoTable[5][1].jobNo, 1);
  // The child's job ended with its process: its slot is free again for whichever process asks.
  EXPECT_EQ(testing::RunInChild("RegistersATwoSlotJobBeside"), 1);
  ASSERT_TRUE(RegistJobInfo2(QXDIDinfo{5, 0, {}, 0}, jobNo, 1));
  EXPECT_EQ(jobNo, 1);
  // Both slots are taken now by this process's jobs.
  EXPECT_EQ(testing::RunInChild("RegistersATwoSlotJobBeside"), 11);
}

}  // namespace
}  // namespace qx::printctl
