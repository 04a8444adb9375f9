// Which device path has which printer slot, for every process on the machine.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// The device's usbNo: its existing slot when the path is known (its first hardware-ID text stays),
// else the first free slot; -1 when all 32 slots hold other paths or no path is given, -2 when the
// lock fails.
int32_t RegisterDevicePath(const char* devicePath, const char* hardwareId);
// Copy the stored text (256 bytes) into `text` without locking; empty for a usbNo outside 0..31.
void GetDevicePath(char* text, int32_t usbNo);
void GetDeviceHardwareId(char* text, int32_t usbNo);
void ResetDevicePaths();

QX_PRINTCTL_END
