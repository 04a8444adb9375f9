// The simulated devices: a running simulator, reached at its socket, is the machine's USB.
#pragma once

#include <string>
#include <vector>

#include "usbif/device_backend.h"

namespace qx::usb {

class SimBackend : public DeviceBackend {
 public:
  explicit SimBackend(std::string socketPath) : socketPath_(std::move(socketPath)) {}
  std::vector<DeviceInterface> Enumerate() override;
  // Each handle is a connection of its own.
  OpenedHandle Open(const std::string& devicePath, Endpoint endpoint) override;

 private:
  std::string socketPath_;
};

}  // namespace qx::usb
