// Where the devices come from. The back end is chosen from the environment at every call, so a
// library keeps nothing between calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/last_error.h"
#include "usbif/device_interface.h"

namespace qx::usb {

// An opened handle, or why there is none.
struct OpenedHandle {
  plat::Handle handle = plat::kInvalidHandle;
  plat::LastError error = plat::LastError::NotFound;  // None exactly when there is a handle
};

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  // The present interfaces in the back end's order; empty when there are none or the back end
  // cannot be reached.
  virtual std::vector<DeviceInterface> Enumerate() = 0;
  // A handle on one endpoint of the device at `devicePath` (no pipe suffix), or why it did not open: a
  // device that another process holds is told apart from one that is absent or fails.
  virtual OpenedHandle Open(const std::string& devicePath, Endpoint endpoint) = 0;
};

// The simulated devices when QX_USB_SIM names a simulator's socket; otherwise the machine's USB
// through libusb (null in a build without libusb: there are no devices).
std::unique_ptr<DeviceBackend> SelectDeviceBackend();

}  // namespace qx::usb
