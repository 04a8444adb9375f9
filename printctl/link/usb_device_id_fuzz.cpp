// A device's hardware-ID text as the USB interface library reports it: its vendor and product ids,
// and the model they name.
#include <cstdlib>
#include <string>

#include "link/model_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  uint16_t ids[2] = {};
  const bool read = qx::printctl::GetVidPidFromDeviceId(text.c_str(), ids);
  const int16_t printerID = qx::printctl::GetPrinterIDFromDeviceId(text.c_str());
  if (!read && printerID != -1) std::abort();
  if (qx::printctl::IsSupportedDeviceId(text.c_str()) != (printerID != -1)) std::abort();
  return 0;
}
