#include "tool/bounded_read.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace qx::tool {

namespace {

// Shared by the waiting caller and the helper, so that either may be the last to let go of it.
struct PendingRead {
  // Taken on the caller's thread: a handle closed while the helper still runs cannot send the read to
  // whatever object is registered next.
  std::shared_ptr<plat::HandleObject> object;
  std::vector<uint8_t> data;
  uint32_t got = 0;
  bool ok = false;
};

// The helpers still running. Never destroyed: a helper may outlive every static of the process.
struct Helpers {
  std::mutex mutex;
  std::condition_variable changed;
  uint32_t running = 0;
  uint64_t ended = 0;
};

Helpers& RunningHelpers() {
  static Helpers* helpers = new Helpers;
  return *helpers;
}

void HelperStarts() {
  Helpers& helpers = RunningHelpers();
  std::lock_guard lock(helpers.mutex);
  ++helpers.running;
}

void HelperEnds() {
  Helpers& helpers = RunningHelpers();
  std::lock_guard lock(helpers.mutex);
  --helpers.running;
  ++helpers.ended;
  helpers.changed.notify_all();
}

uint32_t ReadProc(void* arg) {
  {
    std::unique_ptr<std::shared_ptr<PendingRead>> owned(static_cast<std::shared_ptr<PendingRead>*>(arg));
    PendingRead& read = **owned;
    read.ok = read.object->Read(read.data.data(), static_cast<uint32_t>(read.data.size()), &read.got);
    // The object's code may live in a library that is freed as soon as no helper runs: let go of it
    // here rather than wherever the last owner of the read happens to be.
    read.object.reset();
  }
  HelperEnds();
  return 0;
}

}  // namespace

BoundedReadResult ReadFileWithin(plat::Handle h, void* buffer, uint32_t length, uint32_t timeoutMs, uint32_t* got) {
  if (buffer == nullptr && length > 0) return BoundedReadResult::kFailed;
  auto read = std::make_shared<PendingRead>();
  read->object = plat::LookupHandle(h);
  if (!read->object) return BoundedReadResult::kFailed;
  read->data.resize(length);
  auto* arg = new std::shared_ptr<PendingRead>(read);
  HelperStarts();
  const plat::Handle thread = plat::BeginThread(ReadProc, arg, nullptr);
  if (thread == plat::kInvalidHandle) {
    delete arg;
    HelperEnds();
    return BoundedReadResult::kFailed;
  }
  const plat::WaitResult waited = plat::WaitForSingleObject(thread, timeoutMs);
  plat::CloseHandle(thread);
  if (waited != plat::WaitResult::Acquired) return BoundedReadResult::kTimedOut;
  // The thread's end, seen through its handle, orders its writes before these reads.
  if (!read->ok || read->got > length) return BoundedReadResult::kFailed;
  if (read->got > 0) std::memcpy(buffer, read->data.data(), read->got);
  if (got != nullptr) *got = read->got;
  return BoundedReadResult::kDone;
}

bool WaitForPendingReads(uint32_t quietMs) {
  Helpers& helpers = RunningHelpers();
  std::unique_lock lock(helpers.mutex);
  while (helpers.running > 0) {
    const uint64_t ended = helpers.ended;
    if (!helpers.changed.wait_for(lock, plat::ScaledDuration(quietMs), [&] { return helpers.ended != ended; })) {
      return false;
    }
  }
  return true;
}

}  // namespace qx::tool
