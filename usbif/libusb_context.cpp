#include "libusb_context.h"

#include <libusb.h>

namespace qx::usb {

libusb_context* LibusbContext() {
  // Never exited: handles may still be open in other threads while the process ends.
  static libusb_context* const context = [] {
    libusb_context* made = nullptr;
    return libusb_init(&made) == LIBUSB_SUCCESS ? made : nullptr;
  }();
  return context;
}

}  // namespace qx::usb
