/*
 * Builds the names under which a device reached through libusb is presented: a hardware-ID text, a
 * bus and port path, an instance part, and a device-interface path that carries that instance. A
 * caller makes the port path first. It passes the port path and the serial to LibusbInstance, then
 * passes the instance to LibusbDevicePath. The hardware ID is built on its own from the three ids.
 */
#include "usbif/libusb_names.h"

#include <cctype>
#include <cstdio>

#include "usbif/device_path.h"

namespace qx::usb {

namespace {

// Room for a path of the longest instance: prefix and ids (25), two "#", the class (38) and a pipe
// suffix stay well inside the callers' 256-byte buffers.
constexpr size_t kMaxSerial = 126;

// Any of these four characters inside the instance would be read as the end of a part of the path.
bool EndsAPathPart(char c) { return c == '#' || c == '\\' || c == '{' || c == '}'; }

}  // namespace

std::string LibusbHardwareId(uint16_t vendorId, uint16_t productId, uint16_t revision) {
  char text[40];
  // With four zero-padded upper-case hex digits per 16-bit value, the text is always 30
  // characters, so the 40-byte buffer is never cut short.
  std::snprintf(text, sizeof text, "USB\\VID_%04X&PID_%04X&REV_%04X", vendorId, productId, revision);
  return text;
}

std::string LibusbPortPath(uint8_t bus, const uint8_t* ports, int count) {
  // Bus 3 with ports {1, 4} gives "3-1.4". With a count of 0 the result is just the bus, for
  // example "1", and `ports` is never read.
  std::string path = std::to_string(bus);
  for (int i = 0; i < count; ++i) {
    path += (i == 0 ? '-' : '.');
    path += std::to_string(ports[i]);
  }
  return path;
}

std::string LibusbInstance(std::string_view serial, std::string_view portPath, uint8_t interfaceNumber) {
  // An empty serial falls back to the port path, which is taken whole. A serial is cut to its
  // first kMaxSerial characters.
  std::string instance(serial.empty() ? portPath : serial.substr(0, kMaxSerial));
  for (char& c : instance) {
    const auto u = static_cast<unsigned char>(c);
    // Spaces, control bytes, DEL and every byte above 0x7E become "_", so "A#B\C{D}E F\x01" gives
    // "A_B_C_D_E_F_". An "&" is kept, which is why readers take the interface number from the last
    // "&".
    if (u < 0x21 || u > 0x7E || EndsAPathPart(c)) {
      c = '_';
    }
  }
  return instance + "&" + std::to_string(interfaceNumber);
}

std::string LibusbDevicePath(uint16_t vendorId, uint16_t productId, std::string_view instance) {
  char ids[24];
  // Lower-case ids, always 17 characters, fit the 24-byte buffer.
  std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", vendorId, productId);
  std::string interfaceClass(kPrinterInterfaceClass);
  for (char& c : interfaceClass) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The "\\\\?\\" literal is the four-character prefix \\?\. The result has exactly three "#",
  // since the instance can hold none.
  return std::string("\\\\?\\usb#") + ids + "#" + std::string(instance) + "#" + interfaceClass;
}

}  // namespace qx::usb
