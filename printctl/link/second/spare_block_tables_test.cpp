// The second build's second spare block: emptied with the other tables, under its own mutex.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/job_info_table.h"
#include "link/second/job_info_two_slots.h"
#include "link/second/spare_block_d.h"
#include "link/shared_state_test_fixture.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

class SpareBlockTablesTest : public testing::SharedStateTest {
 protected:
  // Raised by the child once it owns the library mutex.
  testing::Signal held_;
};

// Upper bound, in milliseconds, for the child to report that it holds the mutex.
constexpr int kSpareBlockSignalWaitMs = 10000;

// Free in this build means jobNo -1, status 8 and no frames used.
void ExpectEveryJobInfoFreeAsEight(const QXDDAT& section) {
  for (const auto& slots : section.JobInfoTable) {
    for (const JobInfo& info : slots) {
      EXPECT_EQ(info.jobNo, -1);
      EXPECT_EQ(info.status, 8);
      EXPECT_EQ(info.usedFrameNum, 0);
    }
  }
}

TEST_F(SpareBlockTablesTest, TheResetFreesJobInfoAsEightAndClearsTheSecondSpareBlock) {
  QXDDAT& d = section();
  int32_t jobNo = -1;
  // A registered job gives the reset something to free.
  ASSERT_TRUE(RegistJobInfo2(QXDIDinfo{3, 0, {}, 0}, jobNo, 1));
  d.SpareBlockD[63] = 0x11;
  d.SpareBlock[0] = 0x22;
  ResetSharedTables();
  ExpectEveryJobInfoFreeAsEight(d);
  EXPECT_EQ(d.SpareBlockD[63], 0);
  EXPECT_EQ(d.SpareBlock[0], 0);
}

TEST_F(SpareBlockTablesTest, TheSecondSpareBlockResetSkipsWhenItsMutexIsHeldElsewhere) {
  section().SpareBlockD[5] = 0x33;
  auto child = std::make_unique<testing::ChildProcess>(
      "HoldsALibraryMutex", std::vector<testing::ChildArg>{testing::MutexArg(kSeventhMutexId), held_});
  // The reset runs only after the child holds the seventh mutex, so it finds the mutex taken and
  // returns without zeroing.
  ASSERT_TRUE(held_.WaitFor(kSpareBlockSignalWaitMs));
  ResetSpareBlockD();
  EXPECT_EQ(section().SpareBlockD[5], 0x33);
  // No release signal was passed to this child, so Kill is what ends it.
  child->Kill();
}

}  // namespace
}  // namespace qx::printctl
