// The printers present now, as the USB interface library enumerates them.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

inline constexpr int32_t kMaxUsbDevices = 32;

// The number of devices, at most 32.
int32_t GetUsbDeviceCount();
// The device's first hardware-ID text (when `hardwareId` is not null) and its path, into zeroed
// 256-byte buffers.
int32_t GetUsbDeviceInfo(int32_t index, char* hardwareId, char* path);
// True when the device path stored for `usbNo` is the path of a device present now.
bool IsConnectPrinter(int32_t usbNo);

QX_PRINTCTL_END
