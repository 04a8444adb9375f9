// The bound of one transfer to a device.
//
// QX_USB_TRANSFER_TIMEOUT_MS: how long a transfer (open, write, read, I/O control, enumeration)
// may take, the sending of the request and the device's answer together, before it fails, in the
// system's milliseconds, so QX_TIME_SCALE shortens it like every other wait. A positive whole
// number; unset or anything else gives the default of 30000. Read at every transfer.
#pragma once

#include <chrono>
#include <cstdint>

namespace qx::usb {

inline constexpr uint32_t kDefaultTransferTimeoutMs = 30000;

// The bound in the system's milliseconds.
uint32_t TransferTimeoutMs();
// The bound as real time to wait.
std::chrono::nanoseconds TransferBound();

}  // namespace qx::usb
