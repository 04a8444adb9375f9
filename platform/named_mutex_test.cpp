#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/event.h"
#include "platform/ipc_namespace.h"
#include "platform/shared_section.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::plat {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kChildStepMs = 10000;  // real time a child step may take before the test gives up

bool MutexFileExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Runs `body` on a thread of its own and joins it, for "another thread" checks.
template <typename F>
auto OnOtherThread(F body) {
  decltype(body()) result{};
  std::thread([&] { result = body(); }).join();
  return result;
}

// A release that must be refused: not the owner's, or once more than the mutex was taken. A function of
// its own, so that ThreadSanitizer's report of the refused unlock is suppressed for these calls alone
// (scripts/tsan.supp).
[[gnu::noinline]] bool RefusedRelease(Handle h) { return ReleaseMutex(h); }

class NamedMutexTest : public testing::ObjectPlaceTest {
 protected:
  void TearDown() override {
    for (Handle h : handles_) CloseHandle(h);
  }
  Handle Open(std::string_view name = "Fendrico Library") {
    Handle h = CreateMutex(name);
    EXPECT_NE(h, kInvalidHandle);
    handles_.push_back(h);
    return h;
  }
  std::vector<Handle> handles_;
};
QX_INSTANTIATE_OBJECT_PLACES(NamedMutexTest);

TEST_P(NamedMutexTest, WaitTimesOutWhileAnotherThreadOwnsIt) {
  Handle h = Open();
  testing::Signal taken, done;
  std::thread owner([&] {
    EXPECT_EQ(WaitForSingleObject(h, kInfinite), WaitResult::Acquired);
    taken.Notify();
    done.WaitFor(kChildStepMs);
    EXPECT_TRUE(ReleaseMutex(h));
  });
  ASSERT_TRUE(taken.WaitFor(kChildStepMs));
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::TimedOut);
  auto start = steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(h, 5000), WaitResult::TimedOut);
  auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, milliseconds(45)) << "5000 ms at scale 100";
  EXPECT_LT(waited, milliseconds(4000)) << "unscaled it would take 5 s";
  done.Notify();
  owner.join();
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired);
  EXPECT_TRUE(ReleaseMutex(h));
}

TEST_P(NamedMutexTest, RecursiveOnOneThreadAcrossHandles) {
  Handle h = Open();
  Handle same = Open();  // a second handle of one name is the same mutex, as on Windows
  ASSERT_NE(h, same);
  ASSERT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired);
  ASSERT_EQ(WaitForSingleObject(same, 100), WaitResult::Acquired);
  ASSERT_EQ(WaitForSingleObject(h, kInfinite), WaitResult::Acquired);
  EXPECT_TRUE(ReleaseMutex(same));
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(h, 0); }), WaitResult::TimedOut)
      << "still held once";
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_FALSE(RefusedRelease(h)) << "released more often than acquired";
  EXPECT_EQ(OnOtherThread([&] {
              WaitResult r = WaitForSingleObject(same, 0);
              if (r == WaitResult::Acquired) ReleaseMutex(same);
              return r;
            }),
            WaitResult::Acquired);
}

TEST_P(NamedMutexTest, OnlyTheOwnerReleases) {
  Handle h = Open();
  Handle event = CreateEvent(true, false);
  EXPECT_FALSE(RefusedRelease(h)) << "not held at all";
  ASSERT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired);
  EXPECT_FALSE(OnOtherThread([&] { return RefusedRelease(h); })) << "held by another thread";
  EXPECT_FALSE(ReleaseMutex(event)) << "not a mutex";
  EXPECT_FALSE(ReleaseMutex(kInvalidHandle));
  EXPECT_TRUE(ReleaseMutex(h));
  CloseHandle(event);
}

TEST_P(NamedMutexTest, NamesAreSeparateMutexes) {
  Handle a = Open("Fendrico LibraryA");
  Handle b = Open("Fendrico LibraryB");
  ASSERT_EQ(WaitForSingleObject(a, 0), WaitResult::Acquired);
  EXPECT_EQ(OnOtherThread([&] {
              WaitResult r = WaitForSingleObject(b, 0);
              if (r == WaitResult::Acquired) ReleaseMutex(b);
              return r;
            }),
            WaitResult::Acquired);
  EXPECT_TRUE(ReleaseMutex(a));
}

TEST_P(NamedMutexTest, ExcludesThreads) {
  Handle h = Open();
  constexpr int kThreads = 4, kRounds = 300;
  int counter = 0;  // deliberately not atomic: only the mutex protects it
  std::atomic<int> inside{0}, overlaps{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        // No bound: a scaled one is short enough for a loaded machine to exceed.
        ASSERT_EQ(WaitForSingleObject(h, kInfinite), WaitResult::Acquired);
        if (inside.fetch_add(1) != 0) ++overlaps;
        int seen = counter;
        std::this_thread::yield();
        counter = seen + 1;
        inside.fetch_sub(1);
        ASSERT_TRUE(ReleaseMutex(h));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(counter, kThreads * kRounds);
}

constexpr int kCountingRounds = 200;

// Waits for the start, then counts kCountingRounds times under the mutex in the "counter" section.
QX_CHILD_BODY(CountUnderTheMutex) {
  testing::Signal go = testing::Signal::FromArg(args.at(0));
  if (!go.WaitFor(kChildStepMs)) return 10;
  Handle h = CreateMutex("Fendrico LibraryJ");
  auto counter = SharedSection::Attach("counter", sizeof(int));
  if (h == kInvalidHandle || !counter) return 11;
  auto* value = static_cast<volatile int*>(counter->data());
  // The mutex is not fair: on a loaded machine a child may wait long for its turn (ten seconds of real
  // time at the tests' clock before it gives up).
  for (int i = 0; i < kCountingRounds; ++i) {
    if (WaitForSingleObject(h, 1000000) != WaitResult::Acquired) return 12;
    int seen = *value;
    std::this_thread::yield();
    *value = seen + 1;
    if (!ReleaseMutex(h)) return 13;
  }
  return CloseHandle(h) ? 0 : 14;
}

TEST_P(NamedMutexTest, ExcludesProcessesThatCreateItAtOnce) {
  // The parent keeps the counter's section alive but opens no mutex, so the children race to create it.
  auto section = SharedSection::Attach("counter", sizeof(int));
  ASSERT_NE(section, nullptr);
  constexpr int kChildren = 4;
  testing::Signal go;
  std::vector<std::unique_ptr<testing::ChildProcess>> children;
  for (int c = 0; c < kChildren; ++c) {
    children.push_back(
        std::make_unique<testing::ChildProcess>("CountUnderTheMutex", std::vector<testing::ChildArg>{go}));
  }
  for (int c = 0; c < kChildren; ++c) go.Notify();
  for (auto& child : children) EXPECT_EQ(child->Wait(), 0);
  EXPECT_EQ(*static_cast<int*>(section->data()), kChildren * kCountingRounds);
}

// Takes the mutex, tells its first signal, and lets go when told on its second.
QX_CHILD_BODY(HoldTheMutexUntilTold) {
  testing::Signal taken = testing::Signal::FromArg(args.at(0)), release = testing::Signal::FromArg(args.at(1));
  Handle own = CreateMutex("Fendrico Library");
  if (WaitForSingleObject(own, 0) != WaitResult::Acquired) return 1;
  taken.Notify();
  if (!release.WaitFor(kChildStepMs)) return 2;
  return ReleaseMutex(own) ? 0 : 3;
}

TEST_P(NamedMutexTest, OwnershipHandsOverBetweenProcesses) {
  Handle h = Open();
  testing::Signal taken, release;
  testing::ChildProcess child("HoldTheMutexUntilTold", {taken, release});
  ASSERT_TRUE(taken.WaitFor(kChildStepMs));
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::TimedOut);
  EXPECT_EQ(WaitForSingleObject(h, 1000), WaitResult::TimedOut);
  EXPECT_FALSE(RefusedRelease(h)) << "the child owns it";
  release.Notify();
  EXPECT_EQ(WaitForSingleObject(h, 60000), WaitResult::Acquired);
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_TRUE(ReleaseMutex(h));
}

// Takes the named mutex of its first argument `times` times (the second), tells, and waits to be killed.
QX_CHILD_BODY(HoldTheMutexUntilKilled) {
  testing::Signal taken = testing::Signal::FromArg(args.at(2));
  Handle own = CreateMutex(args.at(0).c_str());
  if (own == kInvalidHandle) return 1;
  for (long long i = testing::ArgNumber(args, 1); i > 0; --i) {
    if (WaitForSingleObject(own, 0) != WaitResult::Acquired) return 1;
  }
  taken.Notify();
  for (;;) pause();
}

TEST_P(NamedMutexTest, KilledOwnerLeavesItAbandonedAndOwnedByTheWaiter) {
  Handle h = Open();
  testing::Signal taken;
  testing::ChildProcess child("HoldTheMutexUntilKilled", {"Fendrico Library", 2, taken});  // held twice
  ASSERT_TRUE(taken.WaitFor(kChildStepMs));
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::TimedOut);
  child.Kill();
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);

  ASSERT_EQ(WaitForSingleObject(h, 60000), WaitResult::Abandoned);
  EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(h, 0); }), WaitResult::TimedOut)
      << "the waiter owns it now";
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_FALSE(RefusedRelease(h)) << "owned once, whatever the dead owner's count";
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired) << "usable again, no longer abandoned";
  EXPECT_TRUE(ReleaseMutex(h));
}

TEST_P(NamedMutexTest, EndedOwnerThreadLeavesItAbandoned) {
  Handle h = Open();
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired); }).join();
  EXPECT_EQ(WaitForSingleObject(h, 1000), WaitResult::Abandoned);
  EXPECT_TRUE(ReleaseMutex(h));
}

// Unscaled, the wait would take 60 s; a loaded machine may stretch the scaled 0.6 s a lot.
QX_CHILD_BODY(WaitsAScaledMinute) {
  Handle own = CreateMutex("Fendrico Library");
  auto start = steady_clock::now();
  if (WaitForSingleObject(own, 60000) != WaitResult::TimedOut) return 1;
  auto waited = steady_clock::now() - start;
  return waited >= milliseconds(590) && waited < milliseconds(30000) ? 0 : 2;
}

TEST_P(NamedMutexTest, WaitsAreScaledInAChildProcess) {
  Handle h = Open();
  ASSERT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired);
  EXPECT_EQ(testing::RunInChild("WaitsAScaledMinute"), 0) << "60 s at scale 100 take 0.6 s";
  EXPECT_TRUE(ReleaseMutex(h));
}

TEST_P(NamedMutexTest, VanishesWithItsLastHandleEvenAfterAKilledUser) {
  const std::string object = IpcObjectPath("mutex", "Fendrico LibraryC");
  const std::string folder = IpcLockDirectory();
  // The child opens it first, so that it holds an attachment of its own rather than the parent's.
  testing::Signal opened;
  testing::ChildProcess child("HoldTheMutexUntilKilled", {"Fendrico LibraryC", 1, opened});
  ASSERT_TRUE(opened.WaitFor(kChildStepMs));
  Handle h = CreateMutex("Fendrico LibraryC");
  ASSERT_NE(h, kInvalidHandle);
  EXPECT_TRUE(MutexFileExists(object));
  child.Kill();
  EXPECT_EQ(WaitForSingleObject(h, 60000), WaitResult::Abandoned);
  EXPECT_TRUE(ReleaseMutex(h));
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_FALSE(MutexFileExists(object));
  EXPECT_FALSE(MutexFileExists(folder)) << "the namespace's lock folder goes with its last object";

  // A new generation starts afresh.
  Handle again = CreateMutex("Fendrico LibraryC");
  ASSERT_NE(again, kInvalidHandle);
  EXPECT_EQ(WaitForSingleObject(again, 0), WaitResult::Acquired);
  EXPECT_TRUE(ReleaseMutex(again));
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_FALSE(MutexFileExists(object));
}

TEST_P(NamedMutexTest, ClosedWhileAnEndedThreadHeldItStillVanishes) {
  const std::string object = IpcObjectPath("mutex", "Fendrico LibraryF");
  Handle h = CreateMutex("Fendrico LibraryF");
  ASSERT_NE(h, kInvalidHandle);
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired); }).join();
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_FALSE(MutexFileExists(object));
}

TEST_P(NamedMutexTest, ClosingTheLastHandleKeepsALiveOwnersClaim) {
  Handle h = CreateMutex("Fendrico LibraryB");
  ASSERT_NE(h, kInvalidHandle);
  testing::Signal closed, done;
  std::thread owner([&] {
    EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired);
    EXPECT_TRUE(CloseHandle(h));
    closed.Notify();
    done.WaitFor(kChildStepMs);
  });
  ASSERT_TRUE(closed.WaitFor(kChildStepMs));
  Handle again = Open("Fendrico LibraryB");
  EXPECT_EQ(WaitForSingleObject(again, 0), WaitResult::TimedOut) << "the owner did not release it";
  done.Notify();
  owner.join();
  EXPECT_EQ(WaitForSingleObject(again, 1000), WaitResult::Abandoned);
  EXPECT_TRUE(ReleaseMutex(again));
}

}  // namespace
}  // namespace qx::plat
