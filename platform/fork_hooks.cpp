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

// The hooks in the order they were made. Held from the prepare steps to the parent's or child's, so that
// no hook comes or goes across a fork.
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

 private:
  static void Prepare();
  static void Parent();
  static void Child();

  std::mutex mutex_;
  std::vector<const ForkHooks*> hooks_;
};

// Never destroyed: the fork handlers stay installed for the life of the library.
ForkHookList& Hooks() {
  static auto* list = new ForkHookList;
  return *list;
}

void ForkHookList::Prepare() {
  ForkHookList& list = Hooks();
  list.mutex_.lock();
  for (auto it = list.hooks_.rbegin(); it != list.hooks_.rend(); ++it) {
    if ((*it)->prepare()) (*it)->prepare()();
  }
}

void ForkHookList::Parent() {
  ForkHookList& list = Hooks();
  for (const ForkHooks* hooks : list.hooks_) {
    if (hooks->parent()) hooks->parent()();
  }
  list.mutex_.unlock();
}

void ForkHookList::Child() {
  ForkHookList& list = Hooks();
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

// Made when the library is loaded, before any library above it can hook: these steps come last before a
// fork and first after it.
const ForkHooks g_keptDescriptorHooks(&LockKept, &UnlockKept, &StandInForKept);

}  // namespace

ForkHooks::ForkHooks(Step prepare, Step parent, Step child) : prepare_(prepare), parent_(parent), child_(child) {
  Hooks().Add(this);
}

ForkHooks::~ForkHooks() { Hooks().Remove(this); }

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
