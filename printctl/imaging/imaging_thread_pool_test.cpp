#include "imaging/imaging_thread_pool.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "imaging/parallel_rows.h"
#include "imaging/scoped_thread_limit.h"
#include "platform/processors.h"
#include "platform/testing/blocked_thread.h"
#include "platform/testing/child_process.h"
#include "platform/testing/forked_child_wait.h"

namespace qx {
namespace {

// Each test starts and leaves the pool ended, so that what it reads of the settings is its own.
class ImagingThreadPoolTest : public ::testing::Test {
 protected:
  ImagingThreadPoolTest() { EndImagingThreads(); }
  ~ImagingThreadPoolTest() override { EndImagingThreads(); }
};

// Runs `count` tasks and answers how often each ran.
std::vector<int> PoolRunCounts(int count) {
  std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
  RunOnImagingThreads(count, [&](int i) { runs[static_cast<size_t>(i)]++; });
  std::vector<int> out;
  for (auto& r : runs) out.push_back(r.load());
  return out;
}

TEST_F(ImagingThreadPoolTest, StartsItsThreadsOnceAndNotPerCall) {
  const int before = StartedImagingThreads();
  EXPECT_EQ(PoolRunCounts(8), std::vector<int>(8, 1));
  const int started = StartedImagingThreads() - before;
  EXPECT_EQ(started, DefaultImagingThreads() - 1);  // the caller is the last thread of each call
  testing::ScopedThreadLimit limit(4);
  for (int call = 0; call < 50; ++call) {
    ParallelRows(400, 1 << 20, [](int32_t, int32_t) {});
    ASSERT_EQ(PoolRunCounts(1 + call % 9), std::vector<int>(static_cast<size_t>(1 + call % 9), 1));
  }
  EXPECT_EQ(StartedImagingThreads() - before, started);
}

TEST_F(ImagingThreadPoolTest, SpreadsTheTasksOverThePoolThreads) {
  const int before = StartedImagingThreads();
  PoolRunCounts(2);
  if (StartedImagingThreads() == before) GTEST_SKIP() << "no pool thread to be had";
  // Each task holds until another has started, so they can only end on two threads at once.
  std::atomic<int> running{0};
  std::mutex m;
  std::set<std::thread::id> threads;
  RunOnImagingThreads(2, [&](int) {
    ++running;
    while (running.load() < 2) std::this_thread::yield();
    std::lock_guard lock(m);
    threads.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u);
}

TEST_F(ImagingThreadPoolTest, NestedCallsFinishWithoutWaitingForThePool) {
  testing::ScopedThreadLimit limit(4);
  constexpr int kOuter = 12;
  constexpr int kInner = 200;
  std::vector<std::atomic<int>> cells(kOuter * kInner);
  // Every pool thread is busy with an outer task when the inner calls come.
  RunOnImagingThreads(kOuter, [&](int i) {
    ParallelRows(kInner, 1 << 20, [&](int32_t begin, int32_t end) {
      RunOnImagingThreads(2, [&](int half) {
        for (int32_t r = begin; r < end; ++r) {
          if (r % 2 == half) cells[static_cast<size_t>(i * kInner + r)]++;
        }
      });
    });
  });
  for (size_t c = 0; c < cells.size(); ++c) ASSERT_EQ(cells[c].load(), 1) << c;
}

TEST_F(ImagingThreadPoolTest, CallersOnSeveralThreadsEachGetAllTheirTasks) {
  constexpr int kCallers = 4;
  std::vector<std::thread> callers;
  std::atomic<int> wrong{0};
  for (int c = 0; c < kCallers; ++c) {
    callers.emplace_back([&, c] {
      for (int call = 0; call < 100; ++call) {
        const int count = 2 + (call + c) % 7;
        if (PoolRunCounts(count) != std::vector<int>(static_cast<size_t>(count), 1)) ++wrong;
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ImagingThreadPoolTest, ATaskThatThrowsReachesTheCallerOnceTheOthersHaveRun) {
  std::atomic<int> ran{0};
  EXPECT_THROW(RunOnImagingThreads(6,
                                   [&](int i) {
                                     ++ran;
                                     if (i == 3) throw std::runtime_error("task 3");
                                   }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 6);
  EXPECT_EQ(PoolRunCounts(6), std::vector<int>(6, 1));
}

TEST_F(ImagingThreadPoolTest, EndingThePoolWhileItWorksLosesNoTask) {
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> calls{0};
  std::thread caller([&] {
    while (!stop.load()) {
      if (PoolRunCounts(5) != std::vector<int>(5, 1)) ++wrong;
      ++calls;
    }
  });
  const int before = StartedImagingThreads();
  for (int end = 0; end < 20; ++end) {
    const int seen = calls.load();
    while (calls.load() < seen + 2) std::this_thread::yield();
    EndImagingThreads();
  }
  stop = true;
  caller.join();
  EXPECT_EQ(wrong.load(), 0);
  // Ended, the pool came back on the next use.
  if (DefaultImagingThreads() > 1) {
    EXPECT_GT(StartedImagingThreads() - before, DefaultImagingThreads() - 1);
  }
}

// Sets QX_IMAGING_THREADS for the scope (unset for null) and restores the previous value.
class ScopedImagingThreadsSetting {
 public:
  explicit ScopedImagingThreadsSetting(const char* value) {
    const char* old = getenv("QX_IMAGING_THREADS");
    had_ = old != nullptr;
    if (had_) old_ = old;
    value != nullptr ? setenv("QX_IMAGING_THREADS", value, 1) : unsetenv("QX_IMAGING_THREADS");
  }
  ~ScopedImagingThreadsSetting() {
    had_ ? setenv("QX_IMAGING_THREADS", old_.c_str(), 1) : unsetenv("QX_IMAGING_THREADS");
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST_F(ImagingThreadPoolTest, SizedFromTheAffinityAndCappedByTheSetting) {
  const int cpus = std::min(plat::UsableProcessorCount(), 32);
  struct Case {
    const char* setting;
    int threads;
  };
  const Case cases[] = {{nullptr, cpus}, {"1", 1},  {"2", std::min(2, cpus)}, {"1000", cpus}, {"0", cpus}, {"-3", cpus},
                        {"2x", cpus},    {"", cpus}};
  for (const Case& c : cases) {
    ScopedImagingThreadsSetting setting(c.setting);
    EndImagingThreads();
    EXPECT_EQ(DefaultImagingThreads(), c.threads) << (c.setting ? c.setting : "unset");
    const int before = StartedImagingThreads();
    PoolRunCounts(8);
    EXPECT_EQ(StartedImagingThreads() - before, c.threads - 1) << (c.setting ? c.setting : "unset");
    EndImagingThreads();
  }
  {
    testing::ScopedThreadLimit limit(0);
    ScopedImagingThreadsSetting setting("1");
    EndImagingThreads();
    EXPECT_EQ(ImagingThreads(), 1);
  }

  // Started from a thread narrowed to one processor, the pool has no thread of its own.
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EndImagingThreads();
  const int narrowed = DefaultImagingThreads();
  const int before = StartedImagingThreads();
  const std::vector<int> runs = PoolRunCounts(4);
  const int started = StartedImagingThreads() - before;
  sched_setaffinity(0, sizeof saved, &saved);
  EXPECT_EQ(narrowed, 1);
  EXPECT_EQ(runs, std::vector<int>(4, 1));
  EXPECT_EQ(started, 0);
}

// The child's exit code when the pool has no thread of its own to end, and when the child hangs.
constexpr int kPoolForkNoThread = 100;
constexpr int kPoolForkChildHung = 101;
// Real milliseconds a step may take.
constexpr int kPoolForkStepMs = 30000;

// Another thread ends the pool while a task holds one of its threads, and waits in that End when the
// main thread forks: the child ends a pool of its own. The child's exit code.
QX_CHILD_BODY(ForksWhileAnotherThreadEndsThePool) {
  if (DefaultImagingThreads() < 2) return kPoolForkNoThread;
  std::atomic<int> running{0};
  std::atomic<bool> release{false};
  // Each task holds until the other has started, so that one of them is on a pool thread.
  std::thread caller([&] {
    RunOnImagingThreads(2, [&](int) {
      ++running;
      while (running.load() < 2 || !release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  });
  std::atomic<pid_t> enderThread{0};
  while (running.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::thread ender([&] {
    enderThread = gettid();
    EndImagingThreads();
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPoolForkStepMs);
  while (!(enderThread != 0 && testing::ThreadWaitsInAFutex(enderThread)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const pid_t pid = fork();
  if (pid == 0) {
    EndImagingThreads();
    _exit(0);
  }
  release = true;
  caller.join();
  ender.join();
  if (pid < 0) return 102;
  return testing::WaitForForkedChild(pid, deadline, kPoolForkChildHung);
}

TEST(ImagingThreadPoolForkTest, AChildForkedWhileThePoolEndsEndsItsOwn) {
  const int code = testing::RunInChild("ForksWhileAnotherThreadEndsThePool");
  if (code == kPoolForkNoThread) GTEST_SKIP() << "no pool thread to be had";
  EXPECT_EQ(0, code) << (code == kPoolForkChildHung ? "the child's end of its pool hung" : "");
}

}  // namespace
}  // namespace qx
