// The control codes of the printers' USB driver.
#pragma once

#include <cstdint>

namespace qx::usb {

// Device type FILE_DEVICE_UNKNOWN, METHOD_BUFFERED, FILE_ANY_ACCESS, the driver's function number.
constexpr uint32_t DriverControlCode(uint32_t function) { return (0x22u << 16) | (function << 2); }

// The device-ID read, what every code but 1 to 4 asks for.
inline constexpr uint32_t kGetDeviceIdControlCode = DriverControlCode(3);
// Code 4: its input is a 4-byte record {8-bit value, pad byte, 16-bit value}.
inline constexpr int32_t kCodeWithRecordInput = 4;
inline constexpr uint32_t kRecordInputSize = 4;

// A caller's code (1 to 4 the driver's functions 4 to 7, anything else the device-ID read).
constexpr uint32_t ControlCodeOf(int32_t code) {
  return code >= 1 && code <= 4 ? DriverControlCode(3 + static_cast<uint32_t>(code)) : kGetDeviceIdControlCode;
}

static_assert(ControlCodeOf(1) == 0x220010 && ControlCodeOf(4) == 0x22001C && ControlCodeOf(0) == 0x22000C);

}  // namespace qx::usb
