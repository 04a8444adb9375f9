#include "usbif/transfer_timeout.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/handle.h"

namespace qx::usb {

uint32_t TransferTimeoutMs() {
  const char* text = std::getenv("QX_USB_TRANSFER_TIMEOUT_MS");
  if (text == nullptr) {
    return kDefaultTransferTimeoutMs;
  }
  const char* end = text + std::strlen(text);
  uint32_t value = 0;
  auto [rest, error] = std::from_chars(text, end, value);
  // kInfinite would mean "no bound", which a device that never answers must not get.
  if (error != std::errc() || rest != end || rest == text || value == 0 || value == plat::kInfinite) {
    return kDefaultTransferTimeoutMs;
  }
  return value;
}

std::chrono::nanoseconds TransferBound() { return plat::ScaledDuration(TransferTimeoutMs()); }

}  // namespace qx::usb
