/*
 * Chooses the device back end on each call: the simulator on QX_USB_SIM's socket when that
 * variable is set and not empty, else libusb when it is built in, else null.
 */
#include "usbif/device_backend.h"

#include <cstdlib>

#include "usbif/sim_backend.h"
#if QX_HAVE_LIBUSB
#include "usbif/libusb_backend.h"
#endif

namespace qx::usb {

std::unique_ptr<DeviceBackend> SelectDeviceBackend() {
  const char* socketPath = std::getenv("QX_USB_SIM");
  if (socketPath != nullptr && socketPath[0] != '\0') {
    return std::make_unique<SimBackend>(socketPath);
  }
#if QX_HAVE_LIBUSB
  return std::make_unique<LibusbBackend>();
#else
  return nullptr;
#endif
}

}  // namespace qx::usb
