#include "platform/named_mutex.h"

#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/fork_hooks.h"
#include "platform/ipc_namespace.h"
#include "platform/named_memory.h"
#include "platform/sanitizer.h"
#include "platform/thread.h"

#if QX_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace qx::plat {

namespace {

constexpr std::string_view kKind = "mutex";
constexpr uint32_t kReady = 0x51584D58;  // written once the mutex is initialised

struct MutexBlock {
  std::atomic<uint32_t> ready;
  pthread_mutex_t mutex;
};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the flag is shared between processes");

bool InitMutexBlock(void* memory) {
  auto* block = static_cast<MutexBlock*>(memory);
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return false;
  bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
            pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
            pthread_mutex_init(&block->mutex, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
  if (ok) block->ready.store(kReady, std::memory_order_release);
  return ok;
}

// Waits at most `wait` for the mutex, on the steady clock.
int TimedLock(pthread_mutex_t* m, std::chrono::nanoseconds wait) {
#if QX_THREAD_SANITIZER
  // ThreadSanitizer cannot see pthread_mutex_clocklock, nor an abandoned mutex that
  // pthread_mutex_timedlock hands over. A try-lock it follows fully, abandonment included; the waits
  // between are short timed locks (wall clock, this build only), which queue like the plain form.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int rc = pthread_mutex_trylock(m);
    if (rc != EBUSY) return rc;
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return ETIMEDOUT;
    timespec slice{};
    clock_gettime(CLOCK_REALTIME, &slice);
    int64_t ns = slice.tv_nsec + std::min<int64_t>(left.count(), 2000000);
    slice.tv_sec += static_cast<time_t>(ns / 1000000000);
    slice.tv_nsec = static_cast<long>(ns % 1000000000);
    rc = pthread_mutex_timedlock(m, &slice);
    if (rc == EOWNERDEAD) {  // the owner died while we waited: tell the checker the lock is ours
      __tsan_mutex_pre_lock(m, __tsan_mutex_try_lock);
      __tsan_mutex_post_lock(m, __tsan_mutex_try_lock, 0);
    }
    if (rc != ETIMEDOUT) return rc;
  }
#else
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  int64_t ns = deadline.tv_nsec + wait.count();
  deadline.tv_sec += static_cast<time_t>(ns / 1000000000);
  deadline.tv_nsec = static_cast<long>(ns % 1000000000);
  return pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &deadline);
#endif
}

bool ThreadAlive(uint32_t tid) { return tgkill(getpid(), static_cast<pid_t>(tid), 0) == 0; }

// The owner's thread id in a robust mutex's lock word. The kernel clears it when the owner ends,
// before a join of that thread returns, while the thread itself may still answer a signal probe a
// little longer.
uint32_t LockWordOwner(const pthread_mutex_t* m) {
  return static_cast<uint32_t>(__atomic_load_n(&m->__data.__lock, __ATOMIC_ACQUIRE)) & FUTEX_TID_MASK;
}

// A process's one mapping of a named mutex, whatever the number of its handles.
class SharedMutex {
 public:
  explicit SharedMutex(std::unique_ptr<NamedMemory> memory) : memory_(std::move(memory)) {}

  const std::string& objectName() const { return memory_->objectName(); }
  pthread_mutex_t* mutex() const { return &block()->mutex; }
  bool ready() const { return block()->ready.load(std::memory_order_acquire) == kReady; }

  void Acquired() {
    std::lock_guard lock(ownersMutex_);
    ++owners_[GetCurrentThreadId()];
  }
  void Released() {
    std::lock_guard lock(ownersMutex_);
    auto it = owners_.find(GetCurrentThreadId());
    if (it != owners_.end() && --it->second == 0) owners_.erase(it);
  }
  // Whether a running thread of this process owns it. A thread that ended owning it has had its robust
  // list walked by the kernel and no longer counts.
  bool OwnedByLiveThread() {
    std::lock_guard lock(ownersMutex_);
    const uint32_t holder = LockWordOwner(mutex());
    std::erase_if(owners_, [holder](const auto& owner) { return owner.first != holder || !ThreadAlive(owner.first); });
    return !owners_.empty();
  }

  // Across a fork. The child's one thread owns none of it: an owner's thread id is the parent's.
  void LockForFork() { ownersMutex_.lock(); }
  void UnlockInParent() { ownersMutex_.unlock(); }
  void UnlockInChild() {
    owners_.clear();
    ownersMutex_.unlock();
  }

 private:
  MutexBlock* block() const { return static_cast<MutexBlock*>(memory_->data()); }

  std::unique_ptr<NamedMemory> memory_;
  std::mutex ownersMutex_;
  std::unordered_map<uint32_t, long> owners_;  // thread id: acquisitions not yet released
};

// The open mutexes of this process by object name. A robust mutex is tracked by its address in its
// owner's robust list, so each process maps a mutex once: locking through one mapping and unlocking through
// another would corrupt that list, and the kernel walks it at the owner's end, so a mapping stays while a
// live thread owns the mutex, even after its last handle closed (as a closed Windows mutex stays owned).
class OpenMutexes {
 public:
  std::shared_ptr<SharedMutex> Open(std::string_view name) {
    std::string objectName = IpcObjectName(kKind, name);
    std::vector<std::shared_ptr<SharedMutex>> unused;
    std::lock_guard lock(mutex_);
    Sweep(unused);
    if (auto it = open_.find(objectName); it != open_.end()) {
      ++it->second.handles;
      return it->second.shared;
    }
    auto memory = NamedMemory::Attach(kKind, name, sizeof(MutexBlock), InitMutexBlock);
    if (!memory) return nullptr;
    auto shared = std::make_shared<SharedMutex>(std::move(memory));
    if (!shared->ready()) return nullptr;
    open_[objectName] = Entry{shared, 1};
    return shared;
  }

  // Held across a fork, so that the child gets the registry whole.
  void LockForFork() {
    mutex_.lock();
    for (auto& [name, entry] : open_) entry.shared->LockForFork();
  }
  void UnlockInParent() {
    for (auto& [name, entry] : open_) entry.shared->UnlockInParent();
    mutex_.unlock();
  }
  void UnlockInChild() {
    for (auto& [name, entry] : open_) entry.shared->UnlockInChild();
    mutex_.unlock();
  }

  void Close(std::shared_ptr<SharedMutex> shared) {
    std::vector<std::shared_ptr<SharedMutex>> unused;
    {
      std::lock_guard lock(mutex_);
      if (auto it = open_.find(shared->objectName()); it != open_.end() && it->second.shared == shared) {
        --it->second.handles;
      }
      shared.reset();
      Sweep(unused);
    }
    // Detaching waits for other processes' attach locks, so not under ours.
    unused.clear();
  }

 private:
  struct Entry {
    std::shared_ptr<SharedMutex> shared;
    long handles = 0;
  };

  void Sweep(std::vector<std::shared_ptr<SharedMutex>>& unused) {
    for (auto it = open_.begin(); it != open_.end();) {
      if (it->second.handles > 0 || it->second.shared->OwnedByLiveThread()) {
        ++it;
      } else {
        unused.push_back(std::move(it->second.shared));
        it = open_.erase(it);
      }
    }
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Entry> open_;
};

// Never destroyed: handles may close during process exit.
OpenMutexes& Registry() {
  static auto* registry = new OpenMutexes;
  return *registry;
}

const ForkHooks g_registryForkHooks([] { Registry().LockForFork(); }, [] { Registry().UnlockInParent(); },
                                    [] { Registry().UnlockInChild(); });

class MutexObject : public HandleObject {
 public:
  explicit MutexObject(std::shared_ptr<SharedMutex> shared) : shared_(std::move(shared)) {}
  ~MutexObject() override { Registry().Close(std::move(shared_)); }

  WaitResult Wait(uint32_t ms) override {
    pthread_mutex_t* m = shared_->mutex();
    int rc;
    if (ms == kInfinite) {
      rc = pthread_mutex_lock(m);
    } else if (ms == 0) {
      rc = pthread_mutex_trylock(m);
    } else {
      rc = TimedLock(m, ScaledDuration(ms));
    }
    switch (rc) {
      case 0:
        shared_->Acquired();
        return WaitResult::Acquired;
      case EOWNERDEAD:
        // The owner ended holding it: the waiter owns it now, as Windows hands over an abandoned mutex.
        pthread_mutex_consistent(m);
        shared_->Acquired();
        return WaitResult::Abandoned;
      case ETIMEDOUT:
      case EBUSY:
        return WaitResult::TimedOut;
      default:
        return WaitResult::Failed;
    }
  }

  bool Release() {
    if (pthread_mutex_unlock(shared_->mutex()) != 0) return false;  // EPERM: not the owner
    shared_->Released();
    return true;
  }

 private:
  std::shared_ptr<SharedMutex> shared_;
};

}  // namespace

Handle CreateMutex(std::string_view name) {
  auto shared = Registry().Open(name);
  if (!shared) return kInvalidHandle;
  return RegisterHandle(std::make_shared<MutexObject>(std::move(shared)));
}

bool ReleaseMutex(Handle h) {
  auto object = std::dynamic_pointer_cast<MutexObject>(LookupHandle(h));
  return object && object->Release();
}

}  // namespace qx::plat
