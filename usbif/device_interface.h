// A present device interface of the printers' class, as a device back end reports it.
#pragma once

#include <string>

namespace qx::usb {

struct DeviceInterface {
  std::string hardwareId;  // the device's first hardware-ID string ("USB\VID_xxxx&PID_xxxx...")
  std::string devicePath;  // the interface path, without any pipe suffix
  std::string deviceId;    // the IEEE 1284 device-ID text (may be empty)
};

// The parts of a device that a handle can be opened on.
enum class Endpoint { Control, BulkOut, BulkIn };

}  // namespace qx::usb
