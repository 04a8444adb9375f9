#include "platform/handle.h"

#include <mutex>
#include <unordered_map>

#include "platform/fork_hooks.h"

namespace qx::plat {

bool HandleObject::Read(void*, uint32_t, uint32_t* got) {
  if (got) *got = 0;
  return false;
}

bool HandleObject::Write(const void*, uint32_t, uint32_t* written) {
  if (written) *written = 0;
  return false;
}

bool HandleObject::IoControl(uint32_t, const void*, uint32_t, void*, uint32_t, uint32_t* returned) {
  if (returned) *returned = 0;
  return false;
}

WaitResult HandleObject::Wait(uint32_t) { return WaitResult::Failed; }

namespace {

// Handles count up and are never handed out twice while open, so a stale handle closed twice cannot hit
// an object that was opened in between (the counter only comes round after 2^31 handles even on 32 bits).
class HandleTable {
 public:
  Handle Add(std::shared_ptr<HandleObject> object) {
    std::lock_guard lock(mutex_);
    for (;;) {
      Handle h = next_;
      next_ = (next_ >= kLastHandle) ? 1 : next_ + 1;
      if (!objects_.contains(h)) {
        objects_.emplace(h, std::move(object));
        return h;
      }
    }
  }

  std::shared_ptr<HandleObject> Find(Handle h) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : it->second;
  }

  // The object is released outside the lock: its destructor may itself close handles.
  // Held across a fork, so that the child gets the table whole.
  void LockForFork() { mutex_.lock(); }
  void UnlockAfterFork() { mutex_.unlock(); }

  std::shared_ptr<HandleObject> Remove(Handle h) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(h);
    if (it == objects_.end()) return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  static constexpr Handle kLastHandle = 0x7FFFFFFF;
  std::mutex mutex_;
  std::unordered_map<Handle, std::shared_ptr<HandleObject>> objects_;
  Handle next_ = 1;
};

// Never destroyed: threads and library destructors may still close handles during process exit.
HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

const ForkHooks g_tableForkHooks([] { Table().LockForFork(); }, [] { Table().UnlockAfterFork(); },
                                 [] { Table().UnlockAfterFork(); });

}  // namespace

Handle RegisterHandle(std::shared_ptr<HandleObject> object) {
  if (!object) return kInvalidHandle;
  return Table().Add(std::move(object));
}

std::shared_ptr<HandleObject> LookupHandle(Handle h) {
  if (h == kInvalidHandle || h <= 0) return nullptr;
  return Table().Find(h);
}

bool CloseHandle(Handle h) {
  if (h == kInvalidHandle || h <= 0) return false;
  return Table().Remove(h) != nullptr;
}

bool ReadFile(Handle h, void* buffer, uint32_t size, uint32_t* got) {
  auto object = LookupHandle(h);
  if (!object) {
    if (got) *got = 0;
    return false;
  }
  return object->Read(buffer, size, got);
}

bool WriteFile(Handle h, const void* data, uint32_t size, uint32_t* written) {
  auto object = LookupHandle(h);
  if (!object) {
    if (written) *written = 0;
    return false;
  }
  return object->Write(data, size, written);
}

bool DeviceIoControl(Handle h, uint32_t code, const void* in, uint32_t inLen, void* out, uint32_t outLen,
                     uint32_t* returned) {
  auto object = LookupHandle(h);
  if (!object) {
    if (returned) *returned = 0;
    return false;
  }
  return object->IoControl(code, in, inLen, out, outLen, returned);
}

WaitResult WaitForSingleObject(Handle h, uint32_t ms) {
  auto object = LookupHandle(h);
  return object ? object->Wait(ms) : WaitResult::Failed;
}

}  // namespace qx::plat
