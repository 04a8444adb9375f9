// Locks held across every fork: the fork waits for a thread that holds one, also where that thread goes
// on to take another inside it, and the child finds them free.
#include "platform/fork_hooks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/testing/blocked_thread.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

// What went wrong, as bits of the child's exit code (0: all was sound).
enum ForkHeldLockFault : int {
  kForkHeldLockInnerNotTaken = 1,  // the holder could not take the inner lock while the fork waited
  kForkHeldLockHeldInChild = 2,    // the forked child found a lock held
  kForkHeldLockHeldInParent = 4,   // the parent found a lock held after the fork
  kForkHeldLockForkFailed = 8,
};

// Real milliseconds a step may take.
constexpr int kForkHeldLockStepMs = 30000;

std::mutex g_outerLock, g_innerLock;
// Made in the order that makes a fork that took them one after the other take the inner one first.
const plat::ForkHeldLock g_innerForkLock(g_innerLock);
const plat::ForkHeldLock g_outerForkLock(g_outerLock);

// Another thread holds the outer lock while the main thread forks, and once the fork waits, takes the
// inner one inside it, as a holder that takes one lock inside another does.
QX_CHILD_BODY(ForksWhileAThreadTakesOneLockInsideAnother) {
  const pid_t forkingThread = gettid();
  std::atomic<bool> held{false}, forking{false}, forked{false};
  int faults = 0;
  std::thread holder([&] {
    g_outerLock.lock();
    held = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kForkHeldLockStepMs);
    while (!forked && !(forking && ThreadWaitsInAFutex(forkingThread)) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fork that held the inner lock while it waited for the outer one would keep it for good.
    bool taken = false;
    while (!(taken = g_innerLock.try_lock()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (taken) {
      g_innerLock.unlock();
    } else {
      faults |= kForkHeldLockInnerNotTaken;
    }
    g_outerLock.unlock();
    // Ends only after the fork, so that the thread's end does not meet it.
    while (!forked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  forking = true;
  const pid_t pid = fork();
  if (pid == 0) {
    const bool free = g_outerLock.try_lock() && g_innerLock.try_lock();
    _exit(free ? 0 : kForkHeldLockHeldInChild);
  }
  forked = true;
  holder.join();
  if (pid < 0) return faults | kForkHeldLockForkFailed;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return faults | kForkHeldLockForkFailed;
  faults |= WEXITSTATUS(status);
  if (!g_outerLock.try_lock() || !g_innerLock.try_lock()) faults |= kForkHeldLockHeldInParent;
  return faults;
}

TEST(ForkHeldLockTest, TheForkWaitsForTheHolderEvenWhenItTakesAnotherInside) {
  EXPECT_EQ(0, RunInChild("ForksWhileAThreadTakesOneLockInsideAnother"));
}

}  // namespace
}  // namespace qx::testing
