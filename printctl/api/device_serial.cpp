/*
 * Cuts a device's serial out of its device path: the part between the second and third "#", kept
 * up to and with its last "&". It works on a given path, or on the path stored for a slot.
 */
#include "api/device_serial.h"

#include <cstring>
#include <string_view>

#include "link/device_path_table.h"
#include "link/qxddat.h"

QX_PRINTCTL_BEGIN

bool GetDeviceSerialFromPath(const char* devicePath, char* serial, size_t size) {
  if (serial == nullptr || size == 0) return false;
  // Cleared before any check, so that every false return leaves an empty text.
  std::memset(serial, 0, size);
  if (devicePath == nullptr) return false;
  const std::string_view path(devicePath);
  const size_t first = path.find('#');
  // A missing "#" carries npos on to the next search, so one check covers all three.
  const size_t second = first == std::string_view::npos ? first : path.find('#', first + 1);
  const size_t third = second == std::string_view::npos ? second : path.find('#', second + 1);
  if (third == std::string_view::npos) return false;
  const std::string_view instance = path.substr(second + 1, third - second - 1);
  if (instance.empty() || instance.size() >= size) return false;
  const size_t lastAmpersand = instance.rfind('&');
  if (lastAmpersand == std::string_view::npos) return false;
  // For example, in "5A1234&0" the last "&" is at 6, so 7 bytes give "5A1234&". The zeros cleared
  // behind them end the text.
  instance.copy(serial, lastAmpersand + 1);
  return true;
}

bool GetDeviceSerial(int32_t usbNo, char* serial, size_t size) {
  char path[kDevicePathSize] = {};
  GetDevicePath(path, usbNo);
  if (path[0] == '\0') {
    if (serial != nullptr && size > 0) std::memset(serial, 0, size);
    return false;
  }
  return GetDeviceSerialFromPath(path, serial, size);
}

QX_PRINTCTL_END
