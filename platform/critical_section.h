// A recursive lock within one process.
#pragma once

#include <mutex>
#include <new>

namespace qx::plat {

class CriticalSection {
 public:
  void Enter() { m_.lock(); }
  void Leave() { m_.unlock(); }
  // For std::lock_guard / std::unique_lock.
  void lock() { Enter(); }
  void unlock() { Leave(); }
  // In a child forked while the forking thread held it (a ForkHooks step): the child's thread has
  // another id than its owner had, so it cannot release it. It starts afresh, unheld; nothing was
  // mid-change, since the forking thread held it.
  void RenewInForkedChild() { new (&m_) std::recursive_mutex(); }

 private:
  std::recursive_mutex m_;
};

}  // namespace qx::plat
