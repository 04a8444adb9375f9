// The devices an interface library is told to look for.
#pragma once

#include "usbif/device_interface.h"

namespace qx::usb {

class DeviceFilter {
 public:
  virtual ~DeviceFilter() = default;
  // Called from any thread.
  virtual bool Admits(const DeviceInterface& device) const = 0;
};

}  // namespace qx::usb
