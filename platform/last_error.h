// The calling thread's last error, in the shape of the system's per-thread last error: why the
// thread's latest device open failed. The USB interface libraries set it at every open, a success
// included, so a caller reads it right after the open it asks about; nothing else changes it.
#pragma once

#include <cstdint>

namespace qx::plat {

enum class LastError : uint32_t {
  None = 0,
  NotFound,  // no such device or endpoint, or no way to reach the devices
  Failed,    // the device is there but failed the open
  Busy,      // another process holds the device
};

LastError GetLastError();
void SetLastError(LastError error);

}  // namespace qx::plat
