// One named mutex shared by every process that uses the library.
#pragma once

#include <atomic>
#include <cstdint>

#include "profile/build_profile.h"
#include "platform/handle.h"

QX_PRINTCTL_BEGIN

class CMutexCtrl {
 public:
  CMutexCtrl() = default;
  virtual ~CMutexCtrl();
  CMutexCtrl(const CMutexCtrl&) = delete;
  CMutexCtrl& operator=(const CMutexCtrl&) = delete;

  // Creates or opens the named mutex, not owned; false when a handle is already held.
  bool Create(const char* name);
  bool Close();
  // True only when the mutex was obtained normally; a mutex whose owner ended without releasing it
  // is released again and counts as a failure, since the table it guards may be half written.
  bool Lock(const uint32_t& timeOut);
  bool Unlock();

 private:
  // A detach closes the handle while a job thread that outlived its wait may still lock with it.
  std::atomic<plat::Handle> m_handle{plat::kInvalidHandle};
};

// The outcome of a wait for a table mutex: only Acquired leaves the mutex owned by the caller.
bool AcquireNamedMutex(plat::Handle handle, uint32_t timeOut);

QX_PRINTCTL_END
