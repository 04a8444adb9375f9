// The send lock of a printer: a per-process flag per usbNo that keeps a second print submission of
// this process off a printer whose data is being sent. The flags are guarded by a machine-wide
// mutex, but they live in the process, so two processes may each hold the lock of one printer.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

inline constexpr uint32_t kSendImagePrintLockTimeout = 5000;

// True when this process did not hold the printer's lock and now does; false when it already held
// it, the mutex was not obtained, or the usbNo is outside 0..31.
bool LockSendImagePrint(int32_t usbNo);
// Clears the printer's flag without taking the mutex.
void UnlockSendImagePrint(int32_t usbNo);

QX_PRINTCTL_END
