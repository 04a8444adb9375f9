/*
 * Tests threads started through the platform layer. RunJob records its id and opens its own
 * handle, then blocks on the Job's event until the test sets it, so each test can inspect the
 * handle while the thread runs and again after it ends. The tests check the exit code, a
 * self-opened handle that outlives the closed start handle, the main thread's handle that is never
 * signalled, bad arguments, the process id, and that a self-cancel never ends a started thread.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>

#include "platform/clock.h"
#include "platform/event.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

namespace qx::plat {
namespace {

// Shared by the test and the job thread; seenId and self are atomic because the test polls them
// while the thread writes them.
struct Job {
  Handle go = kInvalidHandle;  // the thread waits for this event before it ends
  uint32_t code = 0;
  std::atomic<uint32_t> seenId{0};
  std::atomic<Handle> self{kInvalidHandle};  // the thread's own handle, opened by the thread
};

uint32_t RunJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  // seenId is written before self, so a test that sees seenId set knows the thread is running but
  // may not have opened self yet.
  job->seenId = GetCurrentThreadId();
  job->self = OpenCurrentThread();
  // Until the test sets `go`, the thread cannot end, so its handle stays unsignalled and its exit
  // code unavailable.
  WaitForSingleObject(job->go, kInfinite);
  return job->code;
}

class ThreadTest : public testing::IsolatedTest {};

TEST_F(ThreadTest, HandleIsSignalledAtTheEndWithTheExitCode) {
  Job job;
  job.go = CreateEvent(true, false);
  job.code = 0xDEADBEEF;
  uint32_t id = 0;
  Handle h = BeginThread(RunJob, &job, &id);
  ASSERT_NE(h, kInvalidHandle);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());

  uint32_t code = 7;
  EXPECT_EQ(WaitForSingleObject(h, 100), WaitResult::TimedOut);
  EXPECT_FALSE(GetExitCodeThread(h, &code)) << "still running";
  // A failed GetExitCodeThread leaves `code` unchanged.
  EXPECT_EQ(code, 7u);

  ASSERT_TRUE(SetEvent(job.go));
  EXPECT_EQ(WaitForSingleObject(h, 60000), WaitResult::Acquired);
  EXPECT_EQ(WaitForSingleObject(h, 0), WaitResult::Acquired) << "stays signalled";
  ASSERT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 0xDEADBEEF);
  EXPECT_EQ(job.seenId, id) << "the id handed out is the thread's own";
  EXPECT_TRUE(CloseHandle(h));
  CloseHandle(job.go);
  CloseHandle(job.self);
}

TEST_F(ThreadTest, OpenCurrentThreadFollowsTheThreadAfterItsStartHandleIsClosed) {
  Job job;
  job.go = CreateEvent(true, false);
  job.code = 3;
  Handle h = BeginThread(RunJob, &job, nullptr);
  ASSERT_NE(h, kInvalidHandle);
  while (job.seenId == 0) Sleep(1);
  ASSERT_TRUE(CloseHandle(h)) << "closing does not stop the thread";
  while (job.self == kInvalidHandle) Sleep(1);
  EXPECT_EQ(WaitForSingleObject(job.self, 0), WaitResult::TimedOut);
  ASSERT_TRUE(SetEvent(job.go));
  EXPECT_EQ(WaitForSingleObject(job.self, 60000), WaitResult::Acquired);
  uint32_t code = 0;
  ASSERT_TRUE(GetExitCodeThread(job.self, &code));
  EXPECT_EQ(code, 3u);
  CloseHandle(job.self);
  CloseHandle(job.go);
}

TEST_F(ThreadTest, ThreadsNotStartedHereGetAHandleThatIsNeverSignalled) {
  Handle main = OpenCurrentThread();
  ASSERT_NE(main, kInvalidHandle);
  Handle again = OpenCurrentThread();
  // Each call returns a distinct new handle.
  EXPECT_NE(again, main);
  EXPECT_EQ(WaitForSingleObject(main, 10), WaitResult::TimedOut);
  uint32_t code = 0;
  EXPECT_FALSE(GetExitCodeThread(main, &code));
  CloseHandle(main);
  CloseHandle(again);
}

TEST_F(ThreadTest, BadArgumentsAndOtherHandlesFail) {
  EXPECT_EQ(BeginThread(nullptr, nullptr, nullptr), kInvalidHandle);
  uint32_t code = 0;
  EXPECT_FALSE(GetExitCodeThread(kInvalidHandle, &code));
  Handle event = CreateEvent(true, true);
  EXPECT_FALSE(GetExitCodeThread(event, &code)) << "not a thread";
  CloseHandle(event);
}

QX_CHILD_BODY(ProcessIdDiffersFrom) {
  const auto parent = static_cast<uint32_t>(testing::ArgNumber(args, 0));
  // Exit code 0 only when the child's id differs from the parent's and equals its own getpid().
  return GetCurrentProcessId() != parent && GetCurrentProcessId() == static_cast<uint32_t>(getpid()) ? 0 : 1;
}

TEST_F(ThreadTest, ProcessIdIsThisProcess) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<uint32_t>(getpid()));
  EXPECT_EQ(testing::RunInChild("ProcessIdDiffersFrom", {GetCurrentProcessId()}), 0);
}

// Cancels its own thread and then passes cancellation points.
uint32_t CancelSelf(void*) {
  pthread_cancel(pthread_self());
  pthread_testcancel();
  usleep(1000);
  return 5;
}

TEST_F(ThreadTest, AThreadStartedHereIsNeverCancelled) {
  Handle h = BeginThread(CancelSelf, nullptr, nullptr);
  ASSERT_NE(h, kInvalidHandle);
  ASSERT_EQ(WaitForSingleObject(h, 60000), WaitResult::Acquired) << "the cancel ended the thread";
  uint32_t code = 0;
  ASSERT_TRUE(GetExitCodeThread(h, &code));
  // Exit code 5 shows the thread passed both cancellation points and returned normally.
  EXPECT_EQ(code, 5u);
  CloseHandle(h);
}

}  // namespace
}  // namespace qx::plat
