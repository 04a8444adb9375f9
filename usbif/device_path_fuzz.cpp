// A device-interface path as enumeration or a caller gives it: split into device and pipe, and
// told whether it is a printer interface.
#include <cstdlib>
#include <string_view>

#include "usbif/device_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const auto split = qx::usb::SplitPipePath(path);
  if (split) {
    // The parts are the path again, cut at one "\".
    const size_t joined = split->devicePath.size() + (split->pipe ? 1 + split->pipe->size() : 0);
    if (joined != path.size() || path.substr(0, split->devicePath.size()) != split->devicePath) std::abort();
    if (split->pipe && path[split->devicePath.size()] != '\\') std::abort();
  }
  if (qx::usb::IsPrinterInterfacePath(path) && (!split || split->pipe)) std::abort();
  return 0;
}
