#include "usbif/libusb_context.h"

#include <libusb.h>

#include <mutex>

namespace qx::usb {

libusb_context* LibusbContext() {
  // Never exited: handles may still be open in other threads while the process ends.
  static libusb_context* const context = [] {
    libusb_context* made = nullptr;
    return libusb_init(&made) == LIBUSB_SUCCESS ? made : nullptr;
  }();
  return context;
}

namespace {
std::mutex nodesMutex;
}  // namespace

int OpenDevice(libusb_device* device, libusb_device_handle** handle) {
  std::lock_guard lock(nodesMutex);
  return libusb_open(device, handle);
}

void CloseDevice(libusb_device_handle* handle) {
  std::lock_guard lock(nodesMutex);
  libusb_close(handle);
}

}  // namespace qx::usb
