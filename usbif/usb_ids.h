// Vendor and product ids read from a hardware-ID text, "USB\VID_xxxx&PID_xxxx..." in any letter case.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx::usb {

struct UsbIds {
  uint16_t vendorId;
  uint16_t productId;
};

// Null when the text does not begin with the two ids (each one to four hex digits).
std::optional<UsbIds> ParseUsbIds(std::string_view hardwareId);

}  // namespace qx::usb
