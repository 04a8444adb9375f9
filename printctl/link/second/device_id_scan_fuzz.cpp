// Fuzz harness: any device-ID reply and reported count, through the clamp and the model scan.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "link/second/device_id_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::printctl;
  // The first four bytes are the reported count and the rest is the reply; shorter inputs are
  // skipped.
  if (size < 4) return 0;
  uint32_t returned;
  std::memcpy(&returned, data, sizeof returned);
  uint8_t buffer[kDeviceIdSize] = {};
  // At most 256 reply bytes are copied, and the rest of the buffer stays zero.
  const size_t copied = size - 4 < sizeof buffer ? size - 4 : sizeof buffer;
  std::memcpy(buffer, data + 4, copied);
  const uint32_t count = ClampDeviceIdCount(returned);
  const int16_t id = FindModelInDeviceId(buffer, count);
  // Every model text starts with "MDL:QX", so finding a model without that text in the counted
  // bytes stops the run.
  if (id != -1 && !ContainsDeviceIdText(buffer, count, "MDL:QX")) __builtin_trap();
  // Searching for the first half of the counted bytes within those bytes runs the search with
  // arbitrary texts.
  ContainsDeviceIdText(buffer, count, std::string_view(reinterpret_cast<const char*>(buffer), count / 2));
  return 0;
}
