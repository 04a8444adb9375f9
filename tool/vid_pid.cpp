#include "tool/vid_pid.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace qx::tool {

bool GetVidPidFromDeviceId(const char* hardwareId, uint16_t* vidPid) {
  if (hardwareId == nullptr || hardwareId[0] == '\0' || vidPid == nullptr) return false;
  // The hardware-ID buffers are 256 bytes.
  char upper[256];
  const size_t n = strnlen(hardwareId, sizeof upper - 1);
  for (size_t i = 0; i < n; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(hardwareId[i])));
  upper[n] = '\0';
  // The ids follow the first "USB\" wherever it stands.
  const char* usb = std::strstr(upper, "USB\\");
  if (usb == nullptr) return false;
  unsigned int vid = 0, pid = 0;
  if (std::sscanf(usb, "USB\\VID_%04X&PID_%04X", &vid, &pid) != 2) return false;
  vidPid[0] = static_cast<uint16_t>(vid);
  vidPid[1] = static_cast<uint16_t>(pid);
  return true;
}

}  // namespace qx::tool
