// Base of the lists that keep a table of the shared section under a named mutex of their own.
#pragma once

#include <cstdint>
#include <string>

#include "profile/build_profile.h"
#include "link/mutex_ctrl.h"
#include "link/qxddat.h"
#include "link/qxddat_section.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

class CSharedDataCtrl {
 public:
  // Creates nothing: the mutex is created by OpenMutex when the library attaches.
  CSharedDataCtrl(const char* mutexName, const uint32_t& lockTimeOut);
  virtual ~CSharedDataCtrl();
  CSharedDataCtrl(const CSharedDataCtrl&) = delete;
  CSharedDataCtrl& operator=(const CSharedDataCtrl&) = delete;

  virtual bool OpenMutex();
  virtual bool CloseMutex();
  // Empties the table under the mutex; false when the lock fails.
  virtual bool Reset();
  // Empties the table without locking (the first attach on the machine, and Reset).
  virtual void InitData() = 0;

 protected:
  // Runs `op` on the shared section under the list's mutex and returns its result; false for a
  // usbNo outside 0..31 or when the lock fails.
  template <class Op>
  bool WithSection(int32_t usbNo, Op op) {
    if (!IsUsbNo(usbNo)) return false;
    ScopedLock lock(*this);
    QXDDAT* section = GetQxddat();
    if (!lock || section == nullptr) return false;
    return op(*section);
  }

  // Holds the list's mutex for a scope, with the list's time-out.
  class ScopedLock {
   public:
    explicit ScopedLock(CSharedDataCtrl& owner);
    ~ScopedLock();
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    explicit operator bool() const { return m_locked; }

   private:
    CSharedDataCtrl& m_owner;
    bool m_locked;
  };

  std::string m_mutexName;
  uint32_t m_lockTimeOut;
  CMutexCtrl m_mutex;
};

QX_PRINTCTL_END
