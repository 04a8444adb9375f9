// The machine's real USB through libusb: every printer-class interface (USB class 7) of every device.
// Only the printers' own interface class is reported: the class of the driver Qormant comes with
// belongs to a driver of its own, which a device reached through libusb does not have, so Qormant
// finds no device here.
#pragma once

#include <string>
#include <vector>

#include "usbif/device_backend.h"

namespace qx::usb {

class LibusbBackend : public DeviceBackend {
 public:
  std::vector<DeviceInterface> Enumerate() override;
  // Every handle on one interface shares one claim of it; the kernel's printer driver is detached while
  // the interface is claimed and given the device back when the last handle closes.
  OpenedHandle Open(const std::string& devicePath, Endpoint endpoint) override;
};

}  // namespace qx::usb
