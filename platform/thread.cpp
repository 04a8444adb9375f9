#include "platform/thread.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/cancel_deferral.h"
#include "platform/clock.h"

namespace qx::plat {

namespace {

// Lives in the platform library and is shared by the running thread and every handle to it, so a
// handle stays waitable after the library that started the thread is gone.
class ThreadObject : public HandleObject {
 public:
  WaitResult Wait(uint32_t ms) override {
    std::unique_lock lock(mutex_);
    auto hasEnded = [this] { return ended_; };
    if (ms == kInfinite) {
      changed_.wait(lock, hasEnded);
      return WaitResult::Acquired;
    }
    return changed_.wait_for(lock, ScaledDuration(ms), hasEnded) ? WaitResult::Acquired : WaitResult::TimedOut;
  }

  void End(uint32_t code) {
    std::lock_guard lock(mutex_);
    exitCode_ = code;
    ended_ = true;
    changed_.notify_all();
  }

  bool ExitCode(uint32_t* code) {
    std::lock_guard lock(mutex_);
    if (!ended_) return false;
    if (code) *code = exitCode_;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
  uint32_t exitCode_ = 0;
};

// The thread's own object. Threads not started by BeginThread get one that is never signalled: their end
// cannot be observed from here without a hook in every thread library.
thread_local std::shared_ptr<ThreadObject> t_self;

}  // namespace

uint32_t GetCurrentThreadId() { return static_cast<uint32_t>(gettid()); }

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(getpid()); }

Handle BeginThread(ThreadProc proc, void* arg, uint32_t* threadId) {
  if (!proc) return kInvalidHandle;
  auto self = std::make_shared<ThreadObject>();
  Handle h = RegisterHandle(self);
  if (h == kInvalidHandle) return kInvalidHandle;

  std::mutex startMutex;
  std::condition_variable started;
  uint32_t id = 0;
  try {
    std::thread([self, proc, arg, &startMutex, &started, &id] {
      // The libraries' threads hold printers and shared entries: nothing may unwind them midway.
      const CancelDeferral deferral;
      t_self = self;
      {
        std::lock_guard lock(startMutex);
        id = GetCurrentThreadId();
        started.notify_one();
      }
      // The starter's locals are gone from here on.
      uint32_t code = proc(arg);
      t_self.reset();
      self->End(code);
    }).detach();
  } catch (const std::system_error&) {
    CloseHandle(h);
    return kInvalidHandle;
  }
  std::unique_lock lock(startMutex);
  started.wait(lock, [&id] { return id != 0; });
  if (threadId) *threadId = id;
  return h;
}

bool GetExitCodeThread(Handle h, uint32_t* code) {
  auto thread = std::dynamic_pointer_cast<ThreadObject>(LookupHandle(h));
  return thread && thread->ExitCode(code);
}

Handle OpenCurrentThread() {
  if (!t_self) t_self = std::make_shared<ThreadObject>();
  return RegisterHandle(t_self);
}

}  // namespace qx::plat
