/*
 * Wraps one cross-process named mutex in an atomic handle. Create opens it once, Lock and Unlock
 * wait on it and release it, and Close gives up the handle so that a later Lock passes the invalid
 * handle.
 */
#include "link/mutex_ctrl.h"

#include <string_view>

#include "platform/named_mutex.h"

QX_PRINTCTL_BEGIN

bool AcquireNamedMutex(plat::Handle handle, uint32_t timeOut) {
  switch (plat::WaitForSingleObject(handle, timeOut)) {
    case plat::WaitResult::Acquired:
      return true;
    case plat::WaitResult::Abandoned:
      plat::ReleaseMutex(handle);
      return false;
    default:
      return false;
  }
}

CMutexCtrl::~CMutexCtrl() { Close(); }

bool CMutexCtrl::Create(const char* name) {
  if (m_handle.load() != plat::kInvalidHandle || name == nullptr) return false;
  m_handle = plat::CreateMutex(std::string_view(name));
  return m_handle.load() != plat::kInvalidHandle;
}

bool CMutexCtrl::Close() {
  // The exchange lets only one caller take the handle, so a repeated Close or a Close racing the
  // destructor returns false instead of closing twice.
  const plat::Handle handle = m_handle.exchange(plat::kInvalidHandle);
  return handle != plat::kInvalidHandle && plat::CloseHandle(handle);
}

bool CMutexCtrl::Lock(const uint32_t& timeOut) { return AcquireNamedMutex(m_handle.load(), timeOut); }

bool CMutexCtrl::Unlock() { return plat::ReleaseMutex(m_handle.load()); }

QX_PRINTCTL_END
