/*
 * Keeps a table of the shared section under a named mutex: OpenMutex creates the mutex, ScopedLock
 * takes it with the list's time-out for one scope, and Reset re-initialises the table only while
 * holding it.
 */
#include "link/shared_data_ctrl.h"

QX_PRINTCTL_BEGIN

CSharedDataCtrl::CSharedDataCtrl(const char* mutexName, const uint32_t& lockTimeOut)
    : m_mutexName(mutexName != nullptr ? mutexName : ""), m_lockTimeOut(lockTimeOut) {}

CSharedDataCtrl::~CSharedDataCtrl() = default;

bool CSharedDataCtrl::OpenMutex() { return m_mutex.Create(m_mutexName.c_str()); }

bool CSharedDataCtrl::CloseMutex() { return m_mutex.Close(); }

bool CSharedDataCtrl::Reset() {
  ScopedLock lock(*this);
  if (!lock) return false;
  InitData();
  return true;
}

CSharedDataCtrl::ScopedLock::ScopedLock(CSharedDataCtrl& owner)
    : m_owner(owner), m_locked(owner.m_mutex.Lock(owner.m_lockTimeOut)) {}

// Unlocks only if the constructor's Lock succeeded, so a timed-out lock never releases a mutex it
// did not take.
CSharedDataCtrl::ScopedLock::~ScopedLock() {
  if (m_locked) m_owner.m_mutex.Unlock();
}

QX_PRINTCTL_END
