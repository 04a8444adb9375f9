// Fuzzes the decoders of the 4k series' print-command and contrast-table replies with replies of
// their full length.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "link/series4k/usb_printer_ctrl4k.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using qx::printctl::CUSBPrinterCtrl4k;
  constexpr size_t kPrintReply = 6;
  constexpr size_t kTableReply = 3 + CUSBPrinterCtrl4k::kContrastTableSize;
  if (size < 1 + kPrintReply) return 0;
  const uint8_t letter = data[0];
  int16_t result = 0;
  if (CUSBPrinterCtrl4k::DecodePrintCommandReply(data + 1, letter, &result) && result == 0) __builtin_trap();
  if (size < 1 + kTableReply) return 0;
  uint8_t tables[CUSBPrinterCtrl4k::kContrastTableSize];
  if (CUSBPrinterCtrl4k::DecodeContrastTableReply(data + 1, letter, tables) &&
      std::memcmp(tables, data + 4, sizeof(tables)) != 0) {
    __builtin_trap();
  }
  return 0;
}
