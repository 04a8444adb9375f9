// A device's serial-number string as the device sends it, made into its device path: whatever the
// device says, the path keeps its shape and gives back its ids, its class and its serial part.
#include <cstdlib>
#include <string>
#include <string_view>

#include "usbif/device_path.h"
#include "usbif/libusb_names.h"
#include "usbif/usb_interface_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t interfaceNumber = data[0];
  const std::string_view serial(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string instance = qx::usb::LibusbInstance(serial, "1-2.3", interfaceNumber);
  const std::string path = qx::usb::LibusbDevicePath(0x7F3E, 0x0101, instance);
  if (!qx::usb::IsPrinterInterfacePath(path)) std::abort();
  // With the longest pipe name the callers use, the path still fits their buffers.
  const std::string piped = path + "\\PIPE02";
  if (piped.size() >= qx::usb::kPathBufferSize) std::abort();
  const auto split = qx::usb::SplitPipePath(piped);
  if (!split || split->devicePath != path || split->pipe != "PIPE02") std::abort();
  // Exactly the three "#" of the shape: the serial adds none.
  size_t hashes = 0;
  for (char c : path) hashes += c == '#';
  if (hashes != 3) std::abort();
  const std::string suffix = "&" + std::to_string(interfaceNumber);
  if (instance.size() < suffix.size() || instance.compare(instance.size() - suffix.size(), suffix.size(), suffix) != 0)
    std::abort();
  return 0;
}
