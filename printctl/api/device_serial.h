// A device's serial as its device path carries it: the instance part of the path (prefix "#" ids
// "#" instance "#" class) up to and with its last "&". The functions of one composite USB device
// (a printer and its sorter) share it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// The out text is cleared first; false when the path has no instance part, the part is empty or
// not shorter than `size`, or it holds no "&".
bool GetDeviceSerialFromPath(const char* devicePath, char* serial, size_t size);
// The same for the path stored for `usbNo`; false for an empty path.
bool GetDeviceSerial(int32_t usbNo, char* serial, size_t size);

QX_PRINTCTL_END
