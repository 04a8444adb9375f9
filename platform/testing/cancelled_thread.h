// A thread of a test that another thread cancels while it is inside a call, as an application's
// watchdog cancels a stuck worker: the test learns whether the call came back and whether the thread
// then ended through the cancel.
#pragma once

#include <atomic>
#include <functional>

namespace qx::testing {

class CancelledThread {
 public:
  // Starts a thread that runs `call` and then waits in a cancellation point until it is cancelled.
  explicit CancelledThread(std::function<void()> call);
  ~CancelledThread();  // cancels and joins a thread not joined yet
  CancelledThread(const CancelledThread&) = delete;
  CancelledThread& operator=(const CancelledThread&) = delete;

  bool started() const { return started_; }
  void Cancel();
  // Waits for the thread; true when it ended through a cancel (false when the thread could not start
  // or something else ended it).
  bool JoinEndedByCancel();
  // Whether `call` came back (false while it runs, or when the cancel unwound it).
  bool callReturned() const { return returned_.load(); }

 private:
  static void* Run(void* self);

  std::function<void()> call_;
  std::atomic<bool> returned_{false};
  unsigned long thread_ = 0;
  bool started_ = false;
  bool joined_ = false;
};

}  // namespace qx::testing
