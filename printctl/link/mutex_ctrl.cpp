#include "link/mutex_ctrl.h"

#include <string_view>

#include "named_mutex.h"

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
  if (m_handle != plat::kInvalidHandle || name == nullptr) return false;
  m_handle = plat::CreateMutex(std::string_view(name));
  return m_handle != plat::kInvalidHandle;
}

bool CMutexCtrl::Close() {
  if (m_handle == plat::kInvalidHandle) return false;
  const bool closed = plat::CloseHandle(m_handle);
  m_handle = plat::kInvalidHandle;
  return closed;
}

bool CMutexCtrl::Lock(const uint32_t& timeOut) { return AcquireNamedMutex(m_handle, timeOut); }

bool CMutexCtrl::Unlock() { return plat::ReleaseMutex(m_handle); }

QX_PRINTCTL_END
