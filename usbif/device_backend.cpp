#include "device_backend.h"

#include <cstdlib>

#include "sim_backend.h"

namespace qx::usb {

std::unique_ptr<DeviceBackend> SelectDeviceBackend() {
  const char* socketPath = std::getenv("QX_USB_SIM");
  if (socketPath != nullptr && socketPath[0] != '\0') {
    return std::make_unique<SimBackend>(socketPath);
  }
  return nullptr;
}

}  // namespace qx::usb
