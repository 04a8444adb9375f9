// The wait of a job for its printer job number to come first.
#include "link/second/wait_job_no_first.h"

#include <gtest/gtest.h>

#include <thread>

#include "link/job_no_table.h"
#include "link/link_test_fixture.h"
#include "link/second/job_info_two_slots.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

using printctl::AllocJobNo;
using printctl::FreeJobNo;
using printctl::WaitJobNoFirst;

// Every test asks about printer kUsbNo through the same record.
class WaitJobNoFirstTest : public AttachedLinkTest {
 protected:
  WaitJobNoFirstTest() : AttachedLinkTest(100) {}
  static constexpr int16_t kUsbNo = 3;
  const QXDIDinfo record{kUsbNo, 25, {}, 0};
};

// In every case the wait must return true at once, well within the timeout, and so must a call
// with either argument missing.
TEST_F(WaitJobNoFirstTest, OnlyANumberSecondBehindATakenFirstSlotWaits) {
  struct Case {
    const char* name;
    bool firstTaken;   // a job that takes its number alone holds slot 1
    bool secondTaken;  // a shared number follows it
    int32_t asked;     // -2: the shared number
  };
  const Case cases[] = {
      {"its number first", true, false, 0},
      {"a number in neither slot", true, true, 7},
      {"none", true, true, -1},
      {"second behind a free first slot", false, true, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is emptied before each case so that case's allocations set the slots.
    printctl::ResetJobNos();
    int32_t number = -1;
    if (c.firstTaken) {
      ASSERT_TRUE(AllocJobNo(kUsbNo, number, false));
    }
    if (c.secondTaken) {
      ASSERT_TRUE(AllocJobNo(kUsbNo, number, true));
    }
    // -2 asks for the number the second allocation gave.
    const int32_t asked = c.asked == -2 ? number : c.asked;
    if (!c.firstTaken) {
      // GetJobNo counts slots from 1, so this checks that the first slot is free.
      ASSERT_EQ(-1, printctl::GetJobNo(kUsbNo, 1));
    }
    const uint32_t start = plat::GetTickCount();
    EXPECT_TRUE(WaitJobNoFirst(&record, &asked));
    // A wait that did return would still fail here if it had spent the whole timeout.
    EXPECT_LT(plat::GetTickCount() - start, printctl::kJobNoFirstTimeout);
  }
  const int32_t any = 0;
  EXPECT_TRUE(WaitJobNoFirst(nullptr, &any));
  EXPECT_TRUE(WaitJobNoFirst(&record, nullptr));
}

// The job ahead is never freed, so this test runs the full 30 s; the upper bound leaves room for
// the last poll and for slow scheduling.
TEST_F(WaitJobNoFirstTest, ANumberThatStaysSecondGivesFalseAfterThirtySeconds) {
  int32_t first = -1, second = -1;
  ASSERT_TRUE(AllocJobNo(kUsbNo, first, false));
  ASSERT_TRUE(AllocJobNo(kUsbNo, second, true));
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(WaitJobNoFirst(&record, &second));
  const uint32_t took = plat::GetTickCount() - start;
  EXPECT_GE(took, printctl::kJobNoFirstTimeout);
  EXPECT_LT(took, 2 * printctl::kJobNoFirstTimeout);
}

TEST_F(WaitJobNoFirstTest, ANumberThatMovesUpEndsTheWait) {
  int32_t first = -1, second = -1;
  ASSERT_TRUE(AllocJobNo(kUsbNo, first, false));
  ASSERT_TRUE(AllocJobNo(kUsbNo, second, true));
  const uint32_t start = plat::GetTickCount();
  // The first number is freed from another thread after 2 s while the main thread polls.
  std::thread ahead([&] {
    plat::Sleep(2000);
    FreeJobNo(kUsbNo, first);
  });
  EXPECT_TRUE(WaitJobNoFirst(&record, &second));
  const uint32_t took = plat::GetTickCount() - start;
  // The thread is joined before anything else is checked, so it never outlives the captured
  // numbers.
  ahead.join();
  EXPECT_GE(took, 2000u);
  EXPECT_LT(took, printctl::kJobNoFirstTimeout);
  // The second number has moved up into the first slot.
  EXPECT_EQ(second, printctl::GetJobNo(kUsbNo, 1));
}

// Takes printer 3's job number alone as another process, tells, and waits to be killed.
QX_CHILD_BODY(TakesTheFirstJobNoAndDies) {
  Signal taken = Signal::FromArg(args.at(0));
  AttachLinkLayer();
  int32_t number = -1;
  if (!AllocJobNo(3, number, false)) return 10;
  taken.Notify();
  for (;;) plat::Sleep(1000);
}

// After the kill, FreeEndedJobNos in the poll frees the dead process's number, which ends the
// wait.
TEST_F(WaitJobNoFirstTest, AJobAheadWhoseProcessWasKilledEndsTheWait) {
  Signal taken;
  ChildProcess child("TakesTheFirstJobNoAndDies", {taken});
  ASSERT_TRUE(taken.WaitFor(10000));
  int32_t second = -1;
  ASSERT_TRUE(AllocJobNo(kUsbNo, second, true));
  std::thread killer([&] {
    plat::Sleep(2000);
    child.Kill();
  });
  const uint32_t start = plat::GetTickCount();
  EXPECT_TRUE(WaitJobNoFirst(&record, &second));
  const uint32_t took = plat::GetTickCount() - start;
  killer.join();
  EXPECT_GE(took, 2000u);
  EXPECT_LT(took, printctl::kJobNoFirstTimeout);
  EXPECT_EQ(second, printctl::GetJobNo(kUsbNo, 1));
  // The second number is freed so the table is left empty.
  EXPECT_TRUE(FreeJobNo(kUsbNo, second));
}

}  // namespace
}  // namespace qx::testing
