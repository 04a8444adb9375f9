/*
 * Backs event handles with an object in the handle table. CreateEvent registers it, and SetEvent
 * and ResetEvent find it again by casting the looked-up object. Waits on the handle reach it
 * through its Wait override.
 */
#include "platform/event.h"

#include <condition_variable>
#include <mutex>

#include "platform/clock.h"

namespace qx::plat {

namespace {

class EventObject : public HandleObject {
 public:
  EventObject(bool manualReset, bool initialState) : manualReset_(manualReset), signalled_(initialState) {}

  WaitResult Wait(uint32_t ms) override {
    std::unique_lock lock(mutex_);
    auto isSet = [this] { return signalled_; };
    if (ms == kInfinite) {
      changed_.wait(lock, isSet);
    } else if (!changed_.wait_for(lock, ScaledDuration(ms), isSet)) {
      return WaitResult::TimedOut;
    }
    // The flag is cleared under the same lock the waiter woke with. So a second waiter's predicate
    // finds it false and keeps waiting.
    if (!manualReset_) signalled_ = false;  // an auto-reset event releases one waiter per set
    return WaitResult::Acquired;
  }

  void Set() {
    std::lock_guard lock(mutex_);
    signalled_ = true;
    if (manualReset_) {
      changed_.notify_all();
    } else {
      changed_.notify_one();
    }
  }

  void Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
  }

 private:
  const bool manualReset_;
  bool signalled_;
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Returns null for an unknown handle or for one of another kind, such as a mutex, so the callers
// return false.
std::shared_ptr<EventObject> FindEvent(Handle h) { return std::dynamic_pointer_cast<EventObject>(LookupHandle(h)); }

}  // namespace

Handle CreateEvent(bool manualReset, bool initialState) {
  return RegisterHandle(std::make_shared<EventObject>(manualReset, initialState));
}

bool SetEvent(Handle h) {
  auto event = FindEvent(h);
  if (!event) return false;
  event->Set();
  return true;
}

bool ResetEvent(Handle h) {
  auto event = FindEvent(h);
  if (!event) return false;
  event->Reset();
  return true;
}

}  // namespace qx::plat
