/*
 * Starts one pthread per object that runs the stored call, sets an atomic flag once the call
 * returns, then sleeps in a cancellation point until cancelled. Joining reports whether the thread
 * ended through that cancel.
 */
#include "platform/testing/cancelled_thread.h"

#include <pthread.h>
#include <unistd.h>

#include <utility>

namespace qx::testing {

// thread_ is declared unsigned long in a header that includes no pthread header; a pthread_t is
// stored in it and passed back from it.
static_assert(sizeof(pthread_t) == sizeof(unsigned long));

CancelledThread::CancelledThread(std::function<void()> call) : call_(std::move(call)) {
  pthread_t thread;
  started_ = pthread_create(&thread, nullptr, &CancelledThread::Run, this) == 0;
  if (started_) thread_ = thread;
}

CancelledThread::~CancelledThread() {
  if (started_ && !joined_) {
    Cancel();
    JoinEndedByCancel();
  }
}

void* CancelledThread::Run(void* self) {
  auto* me = static_cast<CancelledThread*>(self);
  me->call_();
  me->returned_ = true;
  // Waits for its cancel in cancellation points, as a caller's own code would meet one.
  for (;;) sleep(1);
}

void CancelledThread::Cancel() {
  if (started_) pthread_cancel(thread_);
}

bool CancelledThread::JoinEndedByCancel() {
  if (!started_ || joined_) return false;
  joined_ = true;
  void* result = nullptr;
  return pthread_join(thread_, &result) == 0 && result == PTHREAD_CANCELED;
}

}  // namespace qx::testing
