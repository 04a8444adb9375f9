// A hardware-ID text as enumeration reports it, read for its vendor and product ids.
#include <cstdlib>
#include <string_view>

#include "usbif/usb_ids.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto ids = qx::usb::ParseUsbIds(text);
  // The shortest text with both ids: "USB\VID_0&PID_0".
  if (ids && size < 15) std::abort();
  return 0;
}
