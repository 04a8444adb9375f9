// The process's one libusb context, made on first use from any thread and kept to the process's end.
#pragma once

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

namespace qx::usb {

// Null when libusb cannot start (no USB on the machine, or no access to its device files).
libusb_context* LibusbContext();

// libusb_open and libusb_close, one at a time in the process. A node closed in one thread while
// another thread opens one may hand the new descriptor its number at once; a layer that tracks device
// nodes by descriptor (an ioctl-emulating preload, as the emulated-device tests use) then routes the
// new node's requests to the old one's, and they fail.
int OpenDevice(libusb_device* device, libusb_device_handle** handle);
void CloseDevice(libusb_device_handle* handle);

}  // namespace qx::usb
