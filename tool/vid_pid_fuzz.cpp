// A device's hardware-ID text as Qorvane reports it to the tool, read for its vendor and product ids.
#include <cstdlib>
#include <string>

#include "tool/vid_pid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  uint16_t ids[2] = {0x5A5A, 0x5A5A};
  const bool read = qx::tool::GetVidPidFromDeviceId(text.c_str(), ids);
  if (!read && (ids[0] != 0x5A5A || ids[1] != 0x5A5A)) std::abort();
  return 0;
}
