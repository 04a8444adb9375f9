#include "link/job_no_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "link/section_holders.h"
#include "link/shared_state_test_fixture.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

using JobNoTableTest = testing::SharedStateTest;

constexpr int32_t kJobNoUsbNo = 3;

struct JobNoSlots {
  int32_t first, second;
};

// Writes the printer's numbers as allocations of this process would leave them, their holders
// included: a number nobody holds is one whose process ended.
void PlaceJobNos(QXDDAT& section, JobNoSlots slots) {
  section.JobNoTable[kJobNoUsbNo][0] = slots.first;
  section.JobNoTable[kJobNoUsbNo][1] = slots.second;
  for (int32_t jobNo : {slots.first, slots.second}) {
    if (jobNo != -1) HoldJobEntry(HolderKey(HolderTable::JobNo, kJobNoUsbNo, jobNo));
  }
}

struct AllocStep {
  bool shareable;
  bool ok;
  int32_t jobNo;  // handed out when ok
  JobNoSlots after;
};

struct AllocCase {
  const char* name;
  JobNoSlots start;
  std::vector<AllocStep> steps;
};

class AllocJobNoTest : public JobNoTableTest, public ::testing::WithParamInterface<AllocCase> {};

TEST_P(AllocJobNoTest, HandsOutNumbersAndFillsSlots) {
  int32_t* slots = section().JobNoTable[kJobNoUsbNo];
  PlaceJobNos(section(), GetParam().start);
  int step = 0;
  for (const AllocStep& s : GetParam().steps) {
    int32_t jobNo = -77;
    EXPECT_EQ(AllocJobNo(kJobNoUsbNo, jobNo, s.shareable), s.ok) << "step " << step;
    EXPECT_EQ(jobNo, s.ok ? s.jobNo : -77) << "step " << step;
    EXPECT_EQ(slots[0], s.after.first) << "step " << step;
    EXPECT_EQ(slots[1], s.after.second) << "step " << step;
    ++step;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllocJobNoTest,
    ::testing::Values(
        AllocCase{"ShareableTwiceOnFreePrinter", {-1, -1}, {{true, true, 0, {-1, 0}}, {true, true, 1, {0, 1}},
                                                            {true, false, 0, {0, 1}}}},
        AllocCase{"NotShareableTakesSlotOne", {-1, -1}, {{false, true, 0, {0, -1}}, {false, false, 0, {0, -1}},
                                                         {true, true, 1, {0, 1}}}},
        AllocCase{"ShareableBehindSlotOne", {4, -1}, {{true, true, 5, {4, 5}}}},
        AllocCase{"ShareableWithSlotTwoOnly", {-1, 6}, {{false, false, 0, {-1, 6}}, {true, true, 7, {6, 7}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobNoTableTest, FreeMovesSlotTwoForward) {
  int32_t jobNo;
  ASSERT_TRUE(AllocJobNo(kJobNoUsbNo, jobNo, true));
  ASSERT_TRUE(AllocJobNo(kJobNoUsbNo, jobNo, true));
  int32_t* slots = section().JobNoTable[kJobNoUsbNo];
  ASSERT_EQ(slots[0], 0);
  ASSERT_EQ(slots[1], 1);
  EXPECT_FALSE(FreeJobNo(kJobNoUsbNo, 9));
  EXPECT_TRUE(FreeJobNo(kJobNoUsbNo, 0));
  EXPECT_EQ(slots[0], 1);
  EXPECT_EQ(slots[1], -1);
  ASSERT_TRUE(AllocJobNo(kJobNoUsbNo, jobNo, true));
  EXPECT_EQ(jobNo, 2);
  EXPECT_TRUE(FreeJobNo(kJobNoUsbNo, 2));
  EXPECT_EQ(slots[0], 1);
  EXPECT_EQ(slots[1], -1);
}

TEST_F(JobNoTableTest, IsJobNoUsedBySelector) {
  PlaceJobNos(section(), {0, -1});
  struct {
    int32_t usbNo, which;
    bool used;
  } cases[] = {{kJobNoUsbNo, 1, true}, {kJobNoUsbNo, 2, false}, {kJobNoUsbNo, JOBNO_ALL, false}, {kJobNoUsbNo, 3, true},
               {kJobNoUsbNo, 0, true}, {-1, 1, true},      {32, 2, true},              {kJobNoUsbNo + 1, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(isJobNoUsed(c.usbNo, c.which), c.used) << c.usbNo << "/" << c.which;
  PlaceJobNos(section(), {0, 1});
  EXPECT_TRUE(isJobNoUsed(kJobNoUsbNo, JOBNO_ALL));
}

TEST_F(JobNoTableTest, OutOfRangePrinterIsRefused) {
  int32_t jobNo = -77;
  EXPECT_FALSE(AllocJobNo(32, jobNo, true));
  EXPECT_FALSE(AllocJobNo(-1, jobNo, false));
  EXPECT_EQ(jobNo, -77);
  EXPECT_FALSE(FreeJobNo(32, -1));
}

constexpr int kJobNoSignalMs = 10000;

// Takes a printer job number on printer kJobNoUsbNo as another process (shareable when the first
// argument is 1), tells, and waits to be killed.
QX_CHILD_BODY(TakesAJobNoAndDies) {
  testing::Signal taken = testing::Signal::FromArg(args.at(1));
  if (!testing::AttachAsAnotherProcess()) return 10;
  int32_t jobNo = -1;
  if (!AllocJobNo(kJobNoUsbNo, jobNo, testing::ArgNumber(args, 0) == 1)) return 11;
  taken.Notify();
  for (;;) plat::Sleep(1000);
}

// A number whose process was killed mid-job keeps neither the printer nor the job behind it: it is
// dropped as its own process would have freed it, and a living one is kept.
TEST_F(JobNoTableTest, TheNumberOfAKilledProcessIsFreed) {
  testing::Signal taken;
  testing::ChildProcess child("TakesAJobNoAndDies", {1, taken});
  ASSERT_TRUE(taken.WaitFor(kJobNoSignalMs));
  int32_t mine = -1;
  ASSERT_TRUE(AllocJobNo(kJobNoUsbNo, mine, true));
  EXPECT_EQ(mine, 1);  // behind the child's
  EXPECT_TRUE(isJobNoUsed(kJobNoUsbNo, JOBNO_ALL));
  int32_t refused = -77;
  EXPECT_FALSE(AllocJobNo(kJobNoUsbNo, refused, true));

  child.Kill();
  EXPECT_TRUE(isJobNoUsed(kJobNoUsbNo, 1));  // this process's own, moved up
  const int32_t* slots = section().JobNoTable[kJobNoUsbNo];
  EXPECT_EQ(slots[0], 1);
  EXPECT_EQ(slots[1], -1);
  int32_t next = -1;
  ASSERT_TRUE(AllocJobNo(kJobNoUsbNo, next, true));
  EXPECT_EQ(next, 2);
  EXPECT_TRUE(FreeJobNo(kJobNoUsbNo, mine));
  EXPECT_TRUE(FreeJobNo(kJobNoUsbNo, next));
  EXPECT_FALSE(isJobNoUsed(kJobNoUsbNo, 1));

  // The one number of a killed job that took the printer alone.
  testing::Signal alone;
  testing::ChildProcess second("TakesAJobNoAndDies", {0, alone});
  ASSERT_TRUE(alone.WaitFor(kJobNoSignalMs));
  int32_t later = -1;
  EXPECT_FALSE(AllocJobNo(kJobNoUsbNo, later, false));
  second.Kill();
  ASSERT_TRUE(AllocJobNo(kJobNoUsbNo, later, false));
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(FreeJobNo(kJobNoUsbNo, later));
}

// Two threads of one process taking and freeing numbers on one printer: each frees the number it was
// given, whatever the other moves meanwhile, and no living job's number is dropped for an ended one's.
TEST_F(JobNoTableTest, EveryNumberGivenIsFreedWhileAnotherThreadMovesTheSlots) {
  constexpr int kRounds = 3000;
  std::atomic<int> allocFail{0}, freeFail{0};
  auto worker = [&] {
    for (int i = 0; i < kRounds; ++i) {
      int32_t jobNo = -1;
      if (!AllocJobNo(kJobNoUsbNo, jobNo, true)) {
        ++allocFail;
        continue;
      }
      if (!FreeJobNo(kJobNoUsbNo, jobNo)) ++freeFail;
    }
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  EXPECT_EQ(allocFail.load(), 0);
  EXPECT_EQ(freeFail.load(), 0);
}

TEST_F(JobNoTableTest, ResetFreesEverySlot) {
  int32_t jobNo;
  for (int32_t usbNo : {0, 31}) ASSERT_TRUE(AllocJobNo(usbNo, jobNo, false));
  ResetJobNos();
  for (const auto& slots : section().JobNoTable) {
    EXPECT_EQ(slots[0], -1);
    EXPECT_EQ(slots[1], -1);
  }
}

}  // namespace
}  // namespace qx::printctl
