/*
 * LockSendImagePrint tests and sets the printer's flag in g_sendImagePrintLock only while holding
 * library mutex kSeventhMutexId, and always lets the mutex go before it returns.
 * UnlockSendImagePrint clears the flag without taking the mutex. In builds without the lock,
 * LockSendImagePrint returns false and never touches the mutex.
 */
#include "link/send_image_print_lock.h"

#include "link/library_mutex_set.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/usb_no.h"
#include "platform/named_mutex.h"

QX_PRINTCTL_BEGIN

namespace {

// The wait result as the log has always shown it.
int32_t WaitResultCode(plat::WaitResult result) {
  // The numbers are only what the log prints; Failed logs -1.
  switch (result) {
    case plat::WaitResult::Acquired: return 0;
    case plat::WaitResult::Abandoned: return 0x80;
    case plat::WaitResult::TimedOut: return 0x102;
    case plat::WaitResult::Failed: break;
  }
  return -1;
}

}  // namespace

bool LockSendImagePrint(int32_t usbNo) {
  if constexpr (!BuildProfile::kHasSendImagePrintLock) {
    return false;
  } else {
    if (!IsUsbNo(usbNo)) {
      WriteLog(kLogTrace, "LockSendImagePrint : Lock NG [usbNo:%d]\r\n", usbNo);
      return false;
    }
    LibraryMutex& mutex = g_libraryMutexSet[kSeventhMutexId];
    const plat::WaitResult result = plat::WaitForSingleObject(mutex.handle, kSendImagePrintLockTimeout);
    if (result != plat::WaitResult::Acquired) {
      // An abandoned mutex is now owned by this thread, so it is released; the call still fails,
      // and the next one can succeed.
      if (result == plat::WaitResult::Abandoned) plat::ReleaseMutex(mutex.handle);
      WriteLog(kLogInfo, "LockSendImagePrint : WaitForSingleObject NG[dwRes:%d usbNo:%d]\r\n",
               WaitResultCode(result), usbNo);
      return false;
    }
    // held is 1 only while this code owns the mutex and is back to 0 before any return after a
    // successful wait.
    mutex.held.store(1);
    const bool locked = g_sendImagePrintLock[usbNo].load() == 0;
    if (locked) {
      g_sendImagePrintLock[usbNo].store(1);
      WriteLog(kLogTrace, "LockSendImagePrint : Lock OK [usbNo:%d]\r\n", usbNo);
    }
    plat::ReleaseMutex(mutex.handle);
    mutex.held.store(0);
    // The refusal is logged only after the mutex is released.
    if (!locked) WriteLog(kLogTrace, "LockSendImagePrint : Lock NG [usbNo:%d]\r\n", usbNo);
    return locked;
  }
}

void UnlockSendImagePrint(int32_t usbNo) {
  if (!IsUsbNo(usbNo)) return;
  g_sendImagePrintLock[usbNo].store(0);
  WriteLog(kLogTrace, "LockSendImagePrint : Unlock OK [usbNo:%d]\r\n", usbNo);
}

QX_PRINTCTL_END
