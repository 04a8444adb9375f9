/*
 * Checks the job queue against the shared section the fixture gives through `section()`:
 * registration placing jobs by their frames, deletion moving later jobs forward, the lookups of a
 * job and of the job ahead of it, refusals outside printers 0..31, reset, and ended jobs being
 * dropped. Tests either register through the table or write the slots directly with `PlaceJobs`,
 * which also holds each placed job so the table counts it as living.
 */
#include "link/job_info_table.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

#include "link/section_holders.h"
#include "link/shared_state_test_fixture.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {

// Compares all three fields, so `EXPECT_EQ` can check a whole record.
bool operator==(const JobInfo& a, const JobInfo& b) {
  return a.jobNo == b.jobNo && a.status == b.status && a.usedFrameNum == b.usedFrameNum;
}
// Lets a failing check print a record as {jobNo,status,usedFrameNum}.
std::ostream& operator<<(std::ostream& os, const JobInfo& i) {
  return os << "{" << i.jobNo << "," << i.status << "," << i.usedFrameNum << "}";
}

namespace {

using JobInfoTableTest = testing::SharedStateTest;
using Slots = std::array<JobInfo, 3>;

// A printer inside the range 0..31 that the range tests probe from outside.
constexpr int32_t kUsbNo = 6;
// The record a freed slot holds, and what the job ahead of the first job reads as.
constexpr JobInfo kFree{-1, BuildProfile::kJobStatus.free, 0};

// Only the first field, the printer, varies between calls.
QXDIDinfo Printer(int32_t usbNo) { return QXDIDinfo{static_cast<int16_t>(usbNo), 31, {}, 0}; }

// Writes the printer's slots as registrations of this process would leave them, their holders included:
// a job nobody holds is one whose process ended.
void PlaceJobs(QXDDAT& section, const Slots& slots) {
  // All three slots are overwritten, so a case placed after another starts from its own slots
  // only.
  for (int i = 0; i < 3; ++i) {
    section.JobInfoTable[kUsbNo][i] = slots[i];
    // Without a holder the table would take the job for one whose process ended and drop it.
    if (slots[i].jobNo != -1) HoldJobEntry(HolderKey(HolderTable::JobInfo, kUsbNo, slots[i].jobNo));
  }
}

// One registration call and what it should return.
struct RegistStep {
  int32_t frames;
  bool ok;
  int32_t jobNo;  // when ok
};

// `after` is checked once, after every step has run.
struct RegistCase {
  const char* name;
  std::vector<RegistStep> steps;
  Slots after;
};

class RegistJobInfoTest : public JobInfoTableTest, public ::testing::WithParamInterface<RegistCase> {};

TEST_P(RegistJobInfoTest, PlacesJobsByTheirFrames) {
  int step = 0;
  for (const RegistStep& s : GetParam().steps) {
    // -77 shows whether a refused registration wrote `jobNo`.
    int32_t jobNo = -77;
    EXPECT_EQ(RegistJobInfo(Printer(kUsbNo), jobNo, s.frames), s.ok) << "step " << step;
    EXPECT_EQ(jobNo, s.ok ? s.jobNo : -77) << "step " << step;
    ++step;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(section().JobInfoTable[kUsbNo][i], GetParam().after[i]) << "slot " << i;
}

// Records read {jobNo, status, frames}; registration leaves status 1. In
// TwoFrameJobBehindOneFrameJob the two-frame job cannot share the printer's two frames with job 0,
// so it takes slot 3 and leaves slot 2 free, and a third job is refused. In
// TwoFrameJobRefusedBesideTwoJobs the refused job takes no number, so the next one-frame job still
// gets 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistJobInfoTest,
    ::testing::Values(
        RegistCase{"FourOneFrameJobs",
                   {{1, true, 0}, {1, true, 1}, {1, true, 2}, {1, false, 0}},
                   {{{0, 1, 1}, {1, 1, 1}, {2, 1, 1}}}},
        RegistCase{"TwoFrameJobBehindOneFrameJob",
                   {{1, true, 0}, {2, true, 1}, {1, false, 0}},
                   {{{0, 1, 1}, kFree, {1, 1, 2}}}},
        RegistCase{"OneFrameJobBehindTwoFrameJob",
                   {{2, true, 0}, {1, true, 1}, {1, false, 0}},
                   {{{0, 1, 2}, kFree, {1, 1, 1}}}},
        RegistCase{"TwoFrameJobRefusedBesideTwoJobs",
                   {{1, true, 0}, {1, true, 1}, {2, false, 0}, {1, true, 2}},
                   {{{0, 1, 1}, {1, 1, 1}, {2, 1, 1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// `start` is placed as is, then `jobNo` is deleted and the slots must equal `after`.
struct DeleteCase {
  const char* name;
  Slots start;
  int32_t jobNo;
  Slots after;
};

class DeleteJobInfoTest : public JobInfoTableTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteJobInfoTest, MovesLaterJobsForward) {
  PlaceJobs(section(), GetParam().start);
  EXPECT_TRUE(DeleteJobInfo(kUsbNo, GetParam().jobNo));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(section().JobInfoTable[kUsbNo][i], GetParam().after[i]) << "slot " << i;
}

// Arguments run number, frames, status, unlike the record's own order; status defaults to 1.
constexpr JobInfo J(int32_t no, int32_t frames, int32_t status = 1) { return JobInfo{no, status, frames}; }

// Status 4 travels with its job, so whole records move. In FirstWithTwoFrameJobWaiting job 1 moves
// to slot 1, but two-frame job 2 cannot share frames with it and stays in slot 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteJobInfoTest,
    ::testing::Values(
        DeleteCase{"FirstOfThreeOneFrameJobs", {{J(0, 1), J(1, 1, 4), J(2, 1)}}, 0, {{J(1, 1, 4), J(2, 1), kFree}}},
        DeleteCase{"FirstWithTwoFrameJobWaiting", {{J(0, 1), J(1, 1), J(2, 2)}}, 0, {{J(1, 1), kFree, J(2, 2)}}},
        DeleteCase{"FirstOfTwo", {{J(0, 1), J(1, 1), kFree}}, 0, {{J(1, 1), kFree, kFree}}},
        DeleteCase{"FirstWithOnlyThirdTaken", {{J(0, 2), kFree, J(1, 1)}}, 0, {{J(1, 1), kFree, kFree}}},
        DeleteCase{"OnlyJob", {{J(0, 2), kFree, kFree}}, 0, {{kFree, kFree, kFree}}},
        DeleteCase{"SecondWithOneFrameJobWaiting", {{J(0, 1), J(1, 1), J(2, 1)}}, 1, {{J(0, 1), J(2, 1), kFree}}},
        DeleteCase{"SecondWithTwoFrameJobWaiting", {{J(0, 1), J(1, 1), J(2, 2)}}, 1, {{J(0, 1), kFree, J(2, 2)}}},
        DeleteCase{"Third", {{J(0, 1), J(1, 1), J(2, 1)}}, 2, {{J(0, 1), J(1, 1), kFree}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobInfoTableTest, DeleteRefusesAbsentJobs) {
  int32_t jobNo;
  ASSERT_TRUE(RegistJobInfo(Printer(kUsbNo), jobNo, 1));
  EXPECT_FALSE(DeleteJobInfo(kUsbNo, 5));
  EXPECT_FALSE(DeleteJobInfo(kUsbNo, -1));  // a free slot holds no job
  // 32 is one past the last printer.
  EXPECT_FALSE(DeleteJobInfo(32, 0));
  // The refused deletes left the one registered job as it was.
  EXPECT_EQ(section().JobInfoTable[kUsbNo][0], J(0, 1));
}

// With slot 2 free, the job in slot 3 has the job in slot 1 ahead of it, whichever of the two
// holds two frames.
TEST_F(JobInfoTableTest, JobAheadDependsOnFrames) {
  struct {
    const char* name;
    Slots slots;
    int32_t jobNo;
    bool ok;
    JobInfo ahead;
  } cases[] = {
      {"first sees a free record", {{J(0, 1, 5), J(1, 1), J(2, 1)}}, 0, true, kFree},
      {"second sees first", {{J(0, 1, 5), J(1, 1), J(2, 1)}}, 1, true, J(0, 1, 5)},
      {"third behind one-frame jobs sees second", {{J(0, 1), J(1, 1, 3), J(2, 1)}}, 2, true, J(1, 1, 3)},
      {"two-frame third sees first", {{J(0, 1, 4), kFree, J(1, 2)}}, 1, true, J(0, 1, 4)},
      {"third behind a two-frame job sees first", {{J(0, 2, 4), kFree, J(1, 1)}}, 1, true, J(0, 2, 4)},
      {"absent job", {{J(0, 1), kFree, kFree}}, 3, false, {}},
  };
  for (const auto& c : cases) {
    PlaceJobs(section(), c.slots);
    // 99 in every field catches a success that writes nothing.
    JobInfo ahead{99, 99, 99};
    EXPECT_EQ(GetBeforeJobInfo(ahead, kUsbNo, c.jobNo), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(ahead, c.ahead) << c.name;
    }

    int32_t status = 99, frames = 99;
    EXPECT_EQ(GetBeforeJobInfoStatus(status, kUsbNo, c.jobNo), c.ok) << c.name;
    // Status must fall to 0 on failure, while frames below must keep 99.
    EXPECT_EQ(status, c.ok ? c.ahead.status : 0) << c.name;
    EXPECT_EQ(GetBeforeJobInfoFrames(frames, kUsbNo, c.jobNo), c.ok) << c.name;
    EXPECT_EQ(frames, c.ok ? c.ahead.usedFrameNum : 99) << c.name;
  }
}

TEST_F(JobInfoTableTest, StatusAndLookups) {
  int32_t first, second;
  ASSERT_TRUE(RegistJobInfo(Printer(kUsbNo), first, 1));
  ASSERT_TRUE(RegistJobInfo(Printer(kUsbNo), second, 1));
  // Only the second job's status changes; a free slot's number -1 and printer 40 are refused.
  EXPECT_TRUE(SetJobInfoStatus(7, kUsbNo, second));
  EXPECT_FALSE(SetJobInfoStatus(7, kUsbNo, 9));
  EXPECT_FALSE(SetJobInfoStatus(7, kUsbNo, -1));
  EXPECT_FALSE(SetJobInfoStatus(7, 40, second));

  JobInfo info{};
  ASSERT_TRUE(GetJobInfo(info, kUsbNo, second));
  // Job 1, one frame, now status 7.
  EXPECT_EQ(info, J(1, 1, 7));
  EXPECT_FALSE(GetJobInfo(info, kUsbNo, 9));
  EXPECT_FALSE(GetJobInfo(info, -1, first));
  int32_t frames = 0;
  EXPECT_TRUE(GetUsedFrameNum(frames, kUsbNo, first));
  EXPECT_EQ(frames, 1);
  EXPECT_FALSE(GetUsedFrameNum(frames, kUsbNo, 9));
}

TEST_F(JobInfoTableTest, OutOfRangePrinterIsRefused) {
  int32_t jobNo = -77;
  EXPECT_FALSE(RegistJobInfo(Printer(32), jobNo, 1));
  EXPECT_FALSE(RegistJobInfo(Printer(-1), jobNo, 1));
  // Refusals leave `jobNo` unwritten.
  EXPECT_EQ(jobNo, -77);
}

TEST_F(JobInfoTableTest, ResetFreesEveryRecord) {
  int32_t jobNo;
  // Printers 0 and 31 are the two ends of the range.
  ASSERT_TRUE(RegistJobInfo(Printer(0), jobNo, 2));
  ASSERT_TRUE(RegistJobInfo(Printer(31), jobNo, 1));
  ResetJobInfos();
  for (const auto& slots : section().JobInfoTable) {
    for (const JobInfo& info : slots) EXPECT_EQ(info, kFree);
  }
}

// How long, in milliseconds, the parent waits for the child's signal.
constexpr int kJobInfoSignalMs = 10000;

// Registers a job on printer kUsbNo as another process with the frames given, tells, and waits to be killed.
QX_CHILD_BODY(RegistersAJobAndDies) {
  // Argument 0 is the job's frame count, argument 1 the signal to raise.
  testing::Signal registered = testing::Signal::FromArg(args.at(1));
  // Exit codes 10 to 12 name the step that failed.
  if (!testing::AttachAsAnotherProcess()) return 10;
  int32_t jobNo = -1;
  if (!RegistJobInfo(Printer(kUsbNo), jobNo, static_cast<int32_t>(testing::ArgNumber(args, 0)))) return 11;
  // Status 4 lets the parent tell the child's job apart from a free record.
  if (!SetJobInfoStatus(4, kUsbNo, jobNo)) return 12;
  registered.Notify();
  // The job is never deleted; only the kill ends its holder.
  for (;;) plat::Sleep(1000);
}

// A job whose process was killed mid-job holds neither its frames nor the jobs behind it.
TEST_F(JobInfoTableTest, AJobOfAKilledProcessIsDroppedForTheJobsBehindIt) {
  testing::Signal registered;
  // The child's job takes two frames.
  testing::ChildProcess child("RegistersAJobAndDies", {2, registered});
  ASSERT_TRUE(registered.WaitFor(kJobInfoSignalMs));
  int32_t mine = -1;
  ASSERT_TRUE(RegistJobInfo(Printer(kUsbNo), mine, 1));
  EXPECT_EQ(mine, 1);  // behind the child's two-frame job
  int32_t status = 0;
  ASSERT_TRUE(GetBeforeJobInfoStatus(status, kUsbNo, mine));
  EXPECT_EQ(status, 4);  // alive: still ahead

  child.Kill();
  // The lookup drops the job whose holder died before it answers.
  ASSERT_TRUE(GetBeforeJobInfoStatus(status, kUsbNo, mine));
  EXPECT_EQ(status, BuildProfile::kJobStatus.free);  // nothing ahead any more
  // This process's job moved to slot 1 with its record unchanged.
  EXPECT_EQ(section().JobInfoTable[kUsbNo][0], J(1, 1));
  int32_t next = -1;
  ASSERT_TRUE(RegistJobInfo(Printer(kUsbNo), next, 1));
  // The number after the one in slot 1.
  EXPECT_EQ(next, 2);
  EXPECT_TRUE(DeleteJobInfo(kUsbNo, mine));
  EXPECT_TRUE(DeleteJobInfo(kUsbNo, next));
}

// Two threads of one process registering and deleting jobs on one printer: a number freed by one and
// given at once to the other keeps the other's holding, so no living job is taken for an ended one.
TEST_F(JobInfoTableTest, ANumberGivenAgainAtOnceKeepsItsNewHolder) {
  // One-frame jobs from two threads never exceed three slots, so every refused registration,
  // missed lookup or failed delete counts as lost.
  constexpr int kRounds = 3000;
  std::atomic<int> lost{0};
  auto worker = [&] {
    for (int i = 0; i < kRounds; ++i) {
      int32_t jobNo = -1;
      if (!RegistJobInfo(Printer(kUsbNo), jobNo, 1)) {
        ++lost;
        continue;
      }
      JobInfo info;
      if (!GetJobInfo(info, kUsbNo, jobNo)) ++lost;
      if (!DeleteJobInfo(kUsbNo, jobNo)) ++lost;
    }
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  EXPECT_EQ(lost.load(), 0);
}

}  // namespace
}  // namespace qx::printctl
