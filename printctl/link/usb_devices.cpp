#include "link/usb_devices.h"

#include <algorithm>
#include <cstring>

#include "link/device_path_table.h"
#include "link/qxddat.h"
#include "usbif/qorbel.h"

QX_PRINTCTL_BEGIN

int32_t GetUsbDeviceCount() { return std::clamp(UsbGetDeviceNum(), 0, kMaxUsbDevices); }

int32_t GetUsbDeviceInfo(int32_t index, char* hardwareId, char* path) {
  return UsbGetDeviceInfo(index, hardwareId, path);
}

bool IsConnectPrinter(int32_t usbNo) {
  char stored[kDevicePathSize] = {};
  GetDevicePath(stored, usbNo);
  // A slot without a path is no device, even when a device's path could not be read.
  if (stored[0] == '\0') return false;
  const int32_t count = GetUsbDeviceCount();
  for (int32_t index = 0; index < count; ++index) {
    char path[kDevicePathSize] = {};
    GetUsbDeviceInfo(index, nullptr, path);
    if (std::strncmp(path, stored, kDevicePathSize) == 0) return true;
  }
  return false;
}

QX_PRINTCTL_END
