#include "imaging/imaging_thread_pool.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cancel_deferral.h"
#include "platform/fork_hooks.h"
#include "platform/never_destroyed.h"
#include "platform/processors.h"

namespace qx {

namespace {

// More threads than this only add stacks: a sheet has too few rows to keep them busy.
constexpr int kMaxImagingThreads = 32;

// The cap of QX_IMAGING_THREADS; 0 when unset or not a positive number.
int ThreadSetting() {
  const char* text = std::getenv("QX_IMAGING_THREADS");
  if (text == nullptr) return 0;
  const char* end = text + std::strlen(text);
  int value = 0;
  const auto [rest, error] = std::from_chars(text, end, value);
  return error == std::errc() && rest == end && value > 0 ? value : 0;
}

thread_local bool t_onPoolThread = false;

// One call's tasks; it lives on the caller's stack until every task has run.
struct Batch {
  const std::function<void(int)>* task = nullptr;
  int count = 0;
  int next = 0;      // the next task to hand out
  int finished = 0;  // tasks that have run
  std::exception_ptr error;
};

class ImagingThreadPool {
 public:
  ImagingThreadPool() = default;
  ~ImagingThreadPool() { End(); }
  ImagingThreadPool(const ImagingThreadPool&) = delete;
  ImagingThreadPool& operator=(const ImagingThreadPool&) = delete;

  int Size() {
    std::lock_guard lock(m_);
    return SizeLocked();
  }

  int Started() {
    std::lock_guard lock(m_);
    return started_;
  }

  void Run(int count, const std::function<void(int)>& task) {
    Batch batch;
    batch.task = &task;
    batch.count = count;
    std::unique_lock lock(m_);
    StartLocked();
    if (!workers_.empty() && count > 1) {
      queue_.push_back(&batch);
      if (count - 1 >= static_cast<int>(workers_.size())) {
        work_.notify_all();
      } else {
        for (int i = 1; i < count; ++i) work_.notify_one();
      }
    }
    // The caller takes tasks too, so the batch ends even when every pool thread is busy elsewhere.
    while (batch.next < batch.count) {
      RunOne(&batch, lock);
    }
    done_.wait(lock, [&] { return batch.finished == batch.count; });
    if (batch.error) std::rethrow_exception(batch.error);
  }

  // Held across a fork without exec. The child has none of the pool's threads, nor the callers of the
  // batches queued: it starts a pool of its own at its first use.
  void LockForFork() { m_.lock(); }
  void UnlockInParent() { m_.unlock(); }
  void ForgetInForkedChild() {
    // The parent's threads are not the child's to join; the pool is never destroyed, nor are they.
    for (std::thread& t : workers_) parentsWorkers_.push_back(std::move(t));
    workers_.clear();
    queue_.clear();
    stop_ = false;
    // An End of the parent's may be under way, holding its lock while it joins, which no fork waits
    // for; and the waits of the parent's threads stay counted in the copies of their conditions.
    new (&end_) std::mutex();
    new (&work_) std::condition_variable();
    new (&done_) std::condition_variable();
    m_.unlock();
  }

  void End() {
    std::lock_guard ending(end_);
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(m_);
      stop_ = true;
      workers.swap(workers_);
    }
    work_.notify_all();
    for (std::thread& t : workers) t.join();
    std::lock_guard lock(m_);
    if (queue_.empty()) std::vector<Batch*>().swap(queue_);
    stop_ = false;
    size_ = 0;
  }

 private:
  int SizeLocked() {
    if (size_ == 0) {
      const int setting = ThreadSetting();
      size_ = std::clamp(plat::UsableProcessorCount(), 1, kMaxImagingThreads);
      if (setting > 0) size_ = std::min(size_, setting);
    }
    return size_;
  }

  void StartLocked() {
    if (stop_ || !workers_.empty()) return;
    const int wanted = SizeLocked() - 1;  // the calling thread is one of the threads of a batch
    for (int i = 0; i < wanted; ++i) {
      try {
        workers_.emplace_back([this] { Work(); });
        ++started_;
      } catch (const std::system_error&) {
        break;  // fewer threads: the callers take the remaining tasks themselves
      }
    }
  }

  // Hands out the batch's next task and runs it with the lock released.
  void RunOne(Batch* batch, std::unique_lock<std::mutex>& lock) {
    const int index = batch->next++;
    if (batch->next == batch->count) {
      const auto it = std::find(queue_.begin(), queue_.end(), batch);
      if (it != queue_.end()) queue_.erase(it);
    }
    lock.unlock();
    std::exception_ptr error;
    try {
      (*batch->task)(index);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error && !batch->error) batch->error = error;
    if (++batch->finished == batch->count) done_.notify_all();
  }

  void Work() {
    // A cancel acting in a task would leave its batch unfinished for good.
    const plat::CancelDeferral deferral;
    t_onPoolThread = true;
    std::unique_lock lock(m_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      // Handed-out work is finished before the thread ends.
      if (queue_.empty()) return;
      RunOne(queue_.front(), lock);
    }
  }

  std::mutex end_;  // one End at a time
  std::mutex m_;
  std::condition_variable work_;
  std::condition_variable done_;
  // Batches with tasks not yet handed out: as many as calls run at once. A vector, so that an ended
  // pool holds no heap when its library is unloaded.
  std::vector<Batch*> queue_;
  std::vector<std::thread> workers_;
  std::vector<std::thread> parentsWorkers_;  // in a forked child
  bool stop_ = false;
  int size_ = 0;  // 0 until read
  int started_ = 0;
};

// Never destroyed: at the process's exit the destructors of this library's objects can run before
// its detach has waited for the print jobs, and a job's thread hands work to the pool until it ends.
ImagingThreadPool& Pool() {
  static plat::NeverDestroyed<ImagingThreadPool> pool;
  return pool.get();
}

const plat::ForkHooks g_poolForkHooks([] { Pool().LockForFork(); }, [] { Pool().UnlockInParent(); },
                                     [] { Pool().ForgetInForkedChild(); });

}  // namespace

void RunOnImagingThreads(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  if (count == 1 || t_onPoolThread) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  Pool().Run(count, task);
}

int DefaultImagingThreads() { return Pool().Size(); }

void EndImagingThreads() { Pool().End(); }

int StartedImagingThreads() { return Pool().Started(); }

}  // namespace qx
