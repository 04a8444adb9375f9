// A process forked without an exec (a pre-forking server, a worker pool that forks) goes on in the child
// with the forking thread alone, a copy of the memory and a copy of every descriptor. A copy must not keep
// what the parent holds: what tells other processes that a holder lives ends with the process that holds,
// so the child lets go of its copies of those descriptors, forgets the parent's threads and holdings, and
// finds no lock held by a thread it does not have. Each layer hooks what it keeps to the fork.
#pragma once

#include <functional>
#include <mutex>

namespace qx::plat {

// One layer's steps around every fork of the process, from construction to destruction (a static object
// of a library unhooks when the library is unloaded). `prepare` runs in the forking thread just before the
// fork, hooks made later first, so that a layer takes its locks before those of the layers it calls;
// `parent` and `child` run just after it in each process, in the order the hooks were made. A step may be
// null. A layer holds its locks from `prepare` to `parent` or `child`, so that none is copied mid-change.
class ForkHooks {
 public:
  using Step = void (*)();
  ForkHooks(Step prepare, Step parent, Step child);
  ~ForkHooks();
  ForkHooks(const ForkHooks&) = delete;
  ForkHooks& operator=(const ForkHooks&) = delete;

  Step prepare() const { return prepare_; }
  Step parent() const { return parent_; }
  Step child() const { return child_; }

 private:
  Step prepare_, parent_, child_;
};

// A short lock of the process's lifetime that every fork waits for, beneath every layer's: the forking
// thread takes it after the layers' prepare steps, and it is free in both processes before their other
// steps, so that a child never finds it held by a thread it does not have. For a lock whose holder takes
// none of the locks the layers' steps take; it may take others held this way, in any order. Made at
// namespace scope, one for each lock, so that a library's locks leave the fork with the library.
class ForkHeldLock {
 public:
  explicit ForkHeldLock(std::mutex& lock);
  ~ForkHeldLock();
  ForkHeldLock(const ForkHeldLock&) = delete;
  ForkHeldLock& operator=(const ForkHeldLock&) = delete;

 private:
  std::mutex& lock_;
};

// A descriptor that stands for a holding of this process (a lock, a connection to a device): a child
// forked without exec finds a stand-in that holds nothing in its place, so that the holding ends with this
// process. The stand-in takes the descriptor's number until its owner closes it.
// Runs `open` (a new descriptor, or -1) where no fork comes between the open and the keeping.
int OpenKeptFromForkedChildren(const std::function<int()>& open);
// Before the descriptor is closed.
void ForgetKeptFromForkedChildren(int fd);

}  // namespace qx::plat
