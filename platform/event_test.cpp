/*
 * Exercises events under the isolated environment, whose time scale divides every wait. The
 * fixture records each event it makes and closes them all in TearDown. Waiters blocks threads on a
 * handle so that a test can count how many threads one set releases.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/named_mutex.h"
#include "platform/testing/isolated_env.h"

namespace qx::plat {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class EventTest : public testing::IsolatedTest {
 protected:
  void TearDown() override {
    for (Handle h : handles_) CloseHandle(h);
  }
  Handle Make(bool manualReset, bool initialState) {
    Handle h = CreateEvent(manualReset, initialState);
    EXPECT_NE(h, kInvalidHandle);
    handles_.push_back(h);
    return h;
  }
  std::vector<Handle> handles_;
};

TEST_F(EventTest, ManualResetStaysSetUntilReset) {
  Handle h = Make(true, false);
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::TimedOut);
  ASSERT_TRUE(SetEvent(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired);
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired);
  ASSERT_TRUE(ResetEvent(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::TimedOut);
  EXPECT_EQ(WaitForSingleObject(Make(true, true), 0), WaitResult::Acquired) << "initially set";
}

TEST_F(EventTest, AutoResetReleasesOneWaitPerSet) {
  Handle h = Make(false, true);
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired);
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::TimedOut);
  ASSERT_TRUE(SetEvent(h));
  ASSERT_TRUE(SetEvent(h));  // sets do not add up
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired);
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::TimedOut);
  ASSERT_TRUE(SetEvent(h));
  ASSERT_TRUE(ResetEvent(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::TimedOut);
}

// Starts `n` threads waiting on `h` (up to 60 s) and counts how many wake up.
class Waiters {
 public:
  Waiters(Handle h, int n) {
    for (int i = 0; i < n; ++i) {
      threads_.emplace_back([this, h] {
        ++started_;
        // 60000 ms is a scaled wait, so under a time scale it ends much sooner in real time.
        if (WaitForSingleObject(h, 60000) == WaitResult::Acquired) ++woken_;
      });
    }
    while (started_ < n) std::this_thread::yield();
    // started_ rises before each thread calls the wait, so this pause gives the threads time to
    // block there before the test sets the event.
    std::this_thread::sleep_for(milliseconds(20));  // let them reach the wait
  }
  ~Waiters() { Join(); }
  void Join() {
    for (auto& t : threads_) {
      if (t.joinable()) t.join();
    }
  }
  int woken() const { return woken_; }
  // The count once it has reached `n`, or what it is after 10 s: a loaded machine may hold a woken
  // thread back a while.
  int WokenOnceAtLeast(int n) const {
    const auto deadline = steady_clock::now() + std::chrono::seconds(10);
    while (woken_ < n && steady_clock::now() < deadline) std::this_thread::sleep_for(milliseconds(1));
    return woken_;
  }

 private:
  std::atomic<int> started_{0}, woken_{0};
  std::vector<std::thread> threads_;
};

TEST_F(EventTest, SetWakesEveryWaiterOfAManualEventAndOneOfAnAutoEvent) {
  Handle manual = Make(true, false);
  {
    Waiters waiters(manual, 3);
    ASSERT_TRUE(SetEvent(manual));
    waiters.Join();
    EXPECT_EQ(waiters.woken(), 3);
  }
  Handle autoReset = Make(false, false);
  Waiters waiters(autoReset, 3);
  for (int expected = 1; expected <= 3; ++expected) {
    ASSERT_TRUE(SetEvent(autoReset));
    // Each set of the auto-reset event should wake exactly one more thread, so the count climbs 1,
    // 2, 3 rather than jumping.
    EXPECT_EQ(waiters.WokenOnceAtLeast(expected), expected);
  }
  waiters.Join();
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WaitResult::TimedOut) << "each set was used up";
}

TEST_F(EventTest, WaitIsScaled) {
  Handle h = Make(true, false);
  auto start = steady_clock::now();
  // At scale 100 the 10000 ms wait lasts about 100 ms of real time; the lower bound of 99 leaves
  // room for rounding.
  EXPECT_EQ(WaitForSingleObject(h, 10000), WaitResult::TimedOut);
  auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, milliseconds(99));
  EXPECT_LT(waited, milliseconds(8000)) << "10 s at scale 100, with room for a loaded machine";
}

TEST_F(EventTest, OtherHandlesAreRefused) {
  Handle mutex = CreateMutex("not an event");
  ASSERT_NE(mutex, kInvalidHandle);
  // A mutex handle is in the table but fails the event cast, so both calls refuse it.
  EXPECT_FALSE(SetEvent(mutex));
  EXPECT_FALSE(ResetEvent(mutex));
  EXPECT_FALSE(SetEvent(kInvalidHandle));
  Handle h = CreateEvent(true, false);
  // Once the handle is closed it no longer finds an event, so SetEvent returns false.
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_FALSE(SetEvent(h));
  CloseHandle(mutex);
}

}  // namespace
}  // namespace qx::plat
