// The second build's shared section: its layout, start-up, reset and the two-slot job registration,
// as one process and as several see them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "clock.h"
#include "link/job_info_table.h"
#include "link/job_no_table.h"
#include "link/section_holders.h"
#include "link/shared_state_test_fixture.h"
#include "platform/testing/child_process.h"
#include "link/second/job_info_two_slots.h"
#include "link/second/spare_block_d.h"

namespace qx::printctl {
namespace {

class SecondSectionTest : public testing::SharedStateTest {
 protected:
  testing::Signal held_;
};

constexpr int kSecondSignalWaitMs = 10000;

void ExpectEveryJobInfoFree(const QXDDAT& section) {
  for (const auto& slots : section.JobInfoTable) {
    for (const JobInfo& info : slots) {
      EXPECT_EQ(info.jobNo, -1);
      EXPECT_EQ(info.status, 8);
      EXPECT_EQ(info.usedFrameNum, 0);
    }
  }
}

bool AllZero(const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(SecondSectionLayoutTest, TheSectionIsTheSecondBuildsOwn) {
  EXPECT_EQ(sizeof(QXDDAT), 26120u);
  EXPECT_EQ(offsetof(QXDDAT, SpareBlockD), 18760u);
  EXPECT_EQ(offsetof(QXDDAT, PrinterInfoTable), 18824u);
  EXPECT_EQ(offsetof(QXDDAT, PrintJobTable), 19080u);
  EXPECT_EQ(sizeof(PrintJobRecord), 220u);
  EXPECT_EQ(BuildProfile::kSectionName, "Pelvant QXDDAT");
  EXPECT_EQ(BuildProfile::kLibraryMutexNames[kUsbBusyMutexId], "PELVIX Library");
  EXPECT_EQ(BuildProfile::kLibraryMutexNames[kSeventhMutexId], "PELVIX LibraryD");
}

TEST_F(SecondSectionTest, TheFirstAttachEmptiesEveryTableWithThisBuildsFreeValues) {
  // Dirty the tables, then start on a fresh section as the first process on the machine.
  DetachQxddat();
  ASSERT_TRUE(AttachQxddat());
  QXDDAT& d = section();
  std::memset(&d, 0x5A, sizeof d);
  d.initialised = 0;
  InitialiseSharedTablesOnFirstAttach(nullptr);
  EXPECT_EQ(d.initialised, 1);
  ExpectEveryJobInfoFree(d);
  EXPECT_EQ(d.JobNoTable[31][1], -1);
  EXPECT_TRUE(AllZero(d.SpareBlockD, sizeof d.SpareBlockD));
  EXPECT_TRUE(AllZero(d.SpareBlock, sizeof d.SpareBlock));
  const PrintJobRecord& jobs = d.PrintJobTable[31];
  EXPECT_EQ(jobs.printLast, -1);
  EXPECT_EQ(jobs.printList[3].status, 8);
  EXPECT_EQ(jobs.lastSeqId, -1);
  EXPECT_EQ(jobs.waiting[2].seqId, -1);
  for (const HeldJobGroup& group : jobs.held) {
    EXPECT_EQ(group.jobId, -1);
    EXPECT_EQ(group.tempDataJobNo, -1);
    EXPECT_EQ(group.kind, 0);
  }
}

TEST_F(SecondSectionTest, TheResetFreesJobInfoAsEightAndClearsTheSecondSpareBlock) {
  QXDDAT& d = section();
  int32_t jobNo = -1;
  ASSERT_TRUE(RegistJobInfo2(QXDIDinfo{3, 0, {}, 0}, jobNo, 1));
  d.SpareBlockD[63] = 0x11;
  d.SpareBlock[0] = 0x22;
  ResetSharedTables();
  ExpectEveryJobInfoFree(d);
  EXPECT_EQ(d.SpareBlockD[63], 0);
  EXPECT_EQ(d.SpareBlock[0], 0);
}

TEST_F(SecondSectionTest, TheSecondSpareBlockResetSkipsWhenItsMutexIsHeldElsewhere) {
  section().SpareBlockD[5] = 0x33;
  auto child = std::make_unique<testing::ChildProcess>(
      "HoldsALibraryMutex", std::vector<testing::ChildArg>{testing::MutexArg(kSeventhMutexId), held_});
  ASSERT_TRUE(held_.WaitFor(kSecondSignalWaitMs));
  ResetSpareBlockD();
  EXPECT_EQ(section().SpareBlockD[5], 0x33);
  child->Kill();
}

struct TwoSlotCase {
  const char* name;
  JobInfo first, second;  // the printer's slots before the registration
  int32_t frames;
  bool accepted;
  int32_t jobNo;
  int32_t slot;  // where the job lands
};

TEST_F(SecondSectionTest, TheTwoSlotRegistrationUsesOnlyTheFirstTwoSlots) {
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
TEST_F(SecondSectionTest, TheTwoSlotRegistrationWaitsBehindAJobInTheThirdSlot) {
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

TEST_F(SecondSectionTest, GetJobNoReadsTheTwoSlotsAndNothingElse) {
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

TEST_F(SecondSectionTest, TwoProcessesAttachedToTheSectionSeeEachOthersJobs) {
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

// Two processes starting at once must not both take the section for new: the first attach's
// initialisation waits for "PELVIX Library" while another process holds it.
TEST_F(SecondSectionTest, TheFirstAttachWaitsForTheLibrarysFirstMutex) {
  DetachQxddat();  // nobody has the section now
  testing::Signal release;
  testing::ChildProcess child("HoldsALibraryMutex", {testing::MutexArg(kUsbBusyMutexId), held_, release});
  ASSERT_TRUE(held_.WaitFor(kSecondSignalWaitMs));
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

}  // namespace
}  // namespace qx::printctl
