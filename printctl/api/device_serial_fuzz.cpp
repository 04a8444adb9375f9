// A device path as enumeration reports it, read for the serial in its instance part.
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/device_serial.h"
#include "platform/testing/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::fuzzing::FuzzInput input(data, size);
  const size_t serialSize = input.Byte() % 40;
  const std::span<const uint8_t> rest = input.Rest();
  const std::string path(rest.begin(), rest.end());
  char serial[48];
  std::memset(serial, 0x5A, sizeof serial);
  const bool found = qx::printctl::GetDeviceSerialFromPath(path.c_str(), serial, serialSize);
  for (size_t i = serialSize; i < sizeof serial; ++i) {
    if (serial[i] != 0x5A) std::abort();
  }
  if (found) {
    // A terminated part of the path that ends in "&".
    const size_t n = strnlen(serial, serialSize);
    if (n == 0 || n >= serialSize || serial[n - 1] != '&' || path.find(std::string(serial, n)) == std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
