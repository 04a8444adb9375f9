// The process's one libusb context, made on first use from any thread and kept to the process's end.
#pragma once

struct libusb_context;

namespace qx::usb {

// Null when libusb cannot start (no USB on the machine, or no access to its device files).
libusb_context* LibusbContext();

}  // namespace qx::usb
