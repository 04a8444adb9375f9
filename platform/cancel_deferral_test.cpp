#include "platform/cancel_deferral.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace qx::plat {
namespace {

// The calling thread's cancellation state, left as it was.
int CancelState() {
  int state = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  pthread_setcancelstate(state, nullptr);
  return state;
}

struct Deferred {
  std::atomic<bool> inScope{false};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> scopeEnded{false};
  std::atomic<bool> passedTheNextPoint{false};
};

// Cancelled inside the scope: passes cancellation points there, and ends at the first one after it.
// Uninstrumented by the address checker, whose marks around a frame's locals a cancel's unwinding
// leaves behind on the thread's stack, where the thread's own exit then trips over them.
__attribute__((no_sanitize_address)) void* RunDeferred(void* arg) {
  auto* d = static_cast<Deferred*>(arg);
  {
    const CancelDeferral deferral;
    d->inScope = true;
    while (!d->cancelled) std::this_thread::yield();
    pthread_testcancel();
    usleep(1000);
    d->scopeEnded = true;
  }
  usleep(1000);
  d->passedTheNextPoint = true;
  return nullptr;
}

TEST(CancelDeferralTest, ACancelInTheScopeActsAtTheFirstCancellationPointAfterIt) {
  Deferred d;
  pthread_t thread;
  ASSERT_EQ(0, pthread_create(&thread, nullptr, RunDeferred, &d));
  while (!d.inScope) std::this_thread::yield();
  ASSERT_EQ(0, pthread_cancel(thread));
  d.cancelled = true;
  void* result = nullptr;
  ASSERT_EQ(0, pthread_join(thread, &result));
  EXPECT_EQ(PTHREAD_CANCELED, result);
  EXPECT_TRUE(d.scopeEnded) << "the cancel acted inside the scope";
  EXPECT_FALSE(d.passedTheNextPoint);
}

TEST(CancelDeferralTest, TheStateBeforeTheScopeComesBack) {
  for (const int before : {PTHREAD_CANCEL_ENABLE, PTHREAD_CANCEL_DISABLE}) {
    SCOPED_TRACE(before);
    int saved = 0;
    pthread_setcancelstate(before, &saved);
    {
      const CancelDeferral outer;
      {
        const CancelDeferral inner;
        EXPECT_EQ(PTHREAD_CANCEL_DISABLE, CancelState());
      }
      EXPECT_EQ(PTHREAD_CANCEL_DISABLE, CancelState()) << "an inner scope ended the outer one's";
    }
    EXPECT_EQ(before, CancelState());
    pthread_setcancelstate(saved, nullptr);
  }
}

}  // namespace
}  // namespace qx::plat
