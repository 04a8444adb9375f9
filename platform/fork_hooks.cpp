#include "platform/fork_hooks.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace qx::plat {

namespace {

// The hooks in the order they were made, and the locks held across every fork. Held from the prepare
// steps to the parent's or child's, so that no hook or lock comes or goes across a fork.
class ForkHookList {
 public:
  ForkHookList() { pthread_atfork(&Prepare, &Parent, &Child); }

  void Add(const ForkHooks* hooks) {
    std::lock_guard lock(mutex_);
    hooks_.push_back(hooks);
  }
  void Remove(const ForkHooks* hooks) {
    std::lock_guard lock(mutex_);
    hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), hooks), hooks_.end());
  }
  void Add(std::mutex* held) {
    std::lock_guard lock(mutex_);
    held_.push_back(held);
  }
  void Remove(std::mutex* held) {
    std::lock_guard lock(mutex_);
    held_.erase(std::remove(held_.begin(), held_.end(), held), held_.end());
  }

 private:
  static void Prepare();
  static void Parent();
  static void Child();

  void TakeHeld();
  void LetGoOfHeld() {
    for (std::mutex* held : held_) held->unlock();
  }

  std::mutex mutex_;
  std::vector<const ForkHooks*> hooks_;
  std::vector<std::mutex*> held_;
};

// Never destroyed: the fork handlers stay installed for the life of the library.
ForkHookList& Hooks() {
  static auto* list = new ForkHookList;
  return *list;
}

// Waits for one lock at a time holding none of the others, as std::lock does, so that locks their
// holders take one inside another, in whatever order, cannot deadlock the fork.
void ForkHookList::TakeHeld() {
  for (size_t first = 0; first < held_.size();) {
    held_[first]->lock();
    size_t busy = held_.size();
    for (size_t i = 0; i < held_.size() && busy == held_.size(); ++i) {
      if (i != first && !held_[i]->try_lock()) busy = i;
    }
    if (busy == held_.size()) return;
    for (size_t i = 0; i < busy; ++i) {
      if (i != first) held_[i]->unlock();
    }
    held_[first]->unlock();
    first = busy;
  }
}

void ForkHookList::Prepare() {
  ForkHookList& list = Hooks();
  list.mutex_.lock();
  for (auto it = list.hooks_.rbegin(); it != list.hooks_.rend(); ++it) {
    if ((*it)->prepare()) (*it)->prepare()();
  }
  list.TakeHeld();
}

void ForkHookList::Parent() {
  ForkHookList& list = Hooks();
  list.LetGoOfHeld();
  for (const ForkHooks* hooks : list.hooks_) {
    if (hooks->parent()) hooks->parent()();
  }
  list.mutex_.unlock();
}

// The forking thread took the held locks, and is the child's one thread: it lets go of them.
void ForkHookList::Child() {
  ForkHookList& list = Hooks();
  list.LetGoOfHeld();
  for (const ForkHooks* hooks : list.hooks_) {
    if (hooks->child()) hooks->child()();
  }
  list.mutex_.unlock();
}

// The descriptors a forked child must not keep.
struct KeptDescriptors {
  std::mutex mutex;
  std::unordered_set<int> fds;
};

KeptDescriptors& Kept() {
  static auto* kept = new KeptDescriptors;
  return *kept;
}

void LockKept() { Kept().mutex.lock(); }
void UnlockKept() { Kept().mutex.unlock(); }

void StandInForKept() {
  KeptDescriptors& kept = Kept();
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd : kept.fds) {
    // The copy goes at once, and the number stays taken until its owner closes it: a descriptor the child
    // opens later never gets it, so that close cannot hit it.
    if (nothing < 0 || dup3(nothing, fd, O_CLOEXEC) < 0) close(fd);
  }
  if (nothing >= 0) close(nothing);
  kept.fds.clear();
  kept.mutex.unlock();
}

// Made when the library is loaded, before any library above it can hook: of the layers' steps these come
// last before a fork and first after it.
const ForkHooks g_keptDescriptorHooks(&LockKept, &UnlockKept, &StandInForKept);

}  // namespace

ForkHooks::ForkHooks(Step prepare, Step parent, Step child) : prepare_(prepare), parent_(parent), child_(child) {
  Hooks().Add(this);
}

ForkHooks::~ForkHooks() { Hooks().Remove(this); }

ForkHeldLock::ForkHeldLock(std::mutex& lock) : lock_(lock) { Hooks().Add(&lock_); }

ForkHeldLock::~ForkHeldLock() { Hooks().Remove(&lock_); }

int OpenKeptFromForkedChildren(const std::function<int()>& open) {
  std::lock_guard lock(Kept().mutex);
  const int fd = open();
  if (fd >= 0) Kept().fds.insert(fd);
  return fd;
}

void ForgetKeptFromForkedChildren(int fd) {
  if (fd < 0) return;
  std::lock_guard lock(Kept().mutex);
  Kept().fds.erase(fd);
}

}  // namespace qx::plat
