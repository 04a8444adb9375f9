// How a device seen through libusb is named to the libraries: the device-interface path and the
// hardware-ID text that the rest of the code reads ids, serials and composite pairings from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::usb {

// The USB interface class of printers.
inline constexpr uint8_t kUsbPrinterClass = 7;

// "USB\VID_7F3E&PID_0101&REV_0100"
std::string LibusbHardwareId(uint16_t vendorId, uint16_t productId, uint16_t revision);
// "3-1.4": the bus and the port numbers from the root hub down, the form the kernel names devices by.
std::string LibusbPortPath(uint8_t bus, const uint8_t* ports, int count);
// The instance part: the serial, or the port path when the device has none, then "&" and the interface
// number, so that the functions of one composite device share it up to its last "&". Characters that
// would end a part of the path ("#", "\", "{", "}") or are not printable become "_", and a serial too
// long for the callers' path buffers is cut.
std::string LibusbInstance(std::string_view serial, std::string_view portPath, uint8_t interfaceNumber);
// "\\?\usb#vid_7f3e&pid_0101#<instance>#{printers' interface class}"
std::string LibusbDevicePath(uint16_t vendorId, uint16_t productId, std::string_view instance);

}  // namespace qx::usb
