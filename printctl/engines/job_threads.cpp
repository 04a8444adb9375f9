/*
 * Keeps one process-wide record, under one mutex, of the print-job threads: how many are running,
 * and a list pairing each job's CPrintData with whether detach has handed that data to its thread.
 * A thread is counted by AddJobThread before it starts, or uncounted by CancelJobThread if it
 * cannot start. It asks MayCallJobCallback before calling back, gives up its data through
 * FreeJobThreadData, and finishes with EndJobThread, which wakes WaitForJobThreads. Detach sets
 * the flag, waits a bounded time, then hands the remaining data to the threads. The fork hooks
 * hold the lock across the fork and clear the child's record.
 */
#include "engines/job_threads.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <vector>

#include "engines/engine_globals.h"
#include "engines/print_data.h"
#include "platform/clock.h"
#include "platform/handle.h"
#include "platform/never_destroyed.h"

QX_PRINTCTL_BEGIN

namespace {

// One record per counted thread. leftToThread is set only by LeaveJobDataToRunningThreads, and it
// decides who deletes the data in FreeJobThreadData.
struct JobThread {
  CPrintData* data;
  bool leftToThread;  // no longer listed: the thread deletes the data itself
};

struct JobThreads {
  std::mutex lock;
  std::condition_variable ended;
  // Counted apart from the list, because FreeJobThreadData erases a thread's record before
  // EndJobThread lowers the count. So running can be 1 while the list is empty.
  size_t running = 0;
  bool detaching = false;
  std::vector<JobThread> threads;

  std::vector<JobThread>::iterator Find(CPrintData* data) {
    return std::find_if(threads.begin(), threads.end(), [&](const JobThread& t) { return t.data == data; });
  }
};

// Never destroyed: a thread that outlives the library's detach at process exit still ends through it.
JobThreads& State() {
  static plat::NeverDestroyed<JobThreads> state;
  return state.get();
}

}  // namespace

void AddJobThread(CPrintData* data) {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.running;
  s.threads.push_back({data, false});
}

void CancelJobThread(CPrintData* data) {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (auto it = s.Find(data); it != s.threads.end()) s.threads.erase(it);
  // The guard keeps an unmatched call from wrapping the unsigned count below zero.
  if (s.running > 0) --s.running;
  s.ended.notify_all();
}

void FreeJobThreadData(CPrintData* data) {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.Find(data);
  // Data that are not listed, because they were never added or already erased, count as not handed
  // over and go to g_printDataList.Remove.
  const bool leftToThread = it != s.threads.end() && it->leftToThread;
  if (it != s.threads.end()) s.threads.erase(it);
  // Under the lock, so that detach cannot take the data out of the list in between.
  if (leftToThread) {
    delete data;
  } else {
    g_printDataList.Remove(data);
  }
}

bool MayCallJobCallback() {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return !s.detaching;
}

void EndJobThread() {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.running > 0) --s.running;
  s.ended.notify_all();
}

size_t GetRunningJobThreads() {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.running;
}

void BeginJobThreadsDetach() {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.detaching = true;
}

bool WaitForJobThreads(uint32_t timeOut) {
  JobThreads& s = State();
  std::unique_lock<std::mutex> guard(s.lock);
  const auto none = [&] { return s.running == 0; };
  // With no bound, the wait returns only once the count is 0, so the result is always true.
  if (timeOut == plat::kInfinite) {
    s.ended.wait(guard, none);
    return true;
  }
  // The predicate form returns its own value at the deadline: false while any thread is still
  // counted.
  return s.ended.wait_for(guard, plat::ScaledDuration(timeOut), none);
}

void LeaveJobDataToRunningThreads() {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  for (JobThread& t : s.threads) {
    // Skipping handed-over records keeps a second call from withdrawing the same data twice.
    if (t.leftToThread) continue;
    g_printDataList.Withdraw(t.data);
    t.leftToThread = true;
  }
}

void ReleaseJobThreadRecords() {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Swapping with an empty vector releases the capacity, which clear would keep. This happens only
  // when no thread is counted and no record is left.
  if (s.running == 0 && s.threads.empty()) std::vector<JobThread>().swap(s.threads);
}

void PrepareJobThreadsForFork() {
  // In the order the job threads take them.
  State().lock.lock();
  // Both locks stay held until ResumeJobThreadsInParent or ForgetJobThreadsInForkedChild releases
  // them.
  g_printDataList.LockForFork();
}

void ResumeJobThreadsInParent() {
  // Released in the reverse order of PrepareJobThreadsForFork.
  g_printDataList.UnlockInParent();
  State().lock.unlock();
}

void ForgetJobThreadsInForkedChild() {
  JobThreads& s = State();
  g_printDataList.ForgetAllInForkedChild();
  // Only the forking thread exists in the child, so none of the parent's job threads can ever end
  // there and lower the count.
  s.running = 0;
  std::vector<JobThread>().swap(s.threads);
  // A wait of the parent's for its job threads stays counted in the copy of the condition.
  new (&s.ended) std::condition_variable();
  // The child's copy of the mutex was taken by PrepareJobThreadsForFork before the fork, so it is
  // released here.
  s.lock.unlock();
}

void ResetJobThreadsDetach() {
  JobThreads& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Only the flag is cleared; threads still running from an earlier detach remain in the count and
  // the list.
  s.detaching = false;
}

QX_PRINTCTL_END
