// The printer's information with an optional wake-up: the pre-check wakes the printer and reads
// until it no longer shows its busy mark.
#pragma once

#include <cstdint>

#include "tool/usb_printer23.h"

namespace qx::tool {

inline constexpr uint32_t kInfoWaitTimeout = 100000;  // ms after the wake-up
inline constexpr uint32_t kInfoPollInterval = 500;

// 0 when the block was read (and, with `wait`, is no longer busy); the printer's last error when a
// command failed; 203 when it stayed busy past kInfoWaitTimeout.
int32_t GetPrinterInfo(CUSBPrinterCtrl* link, CUSBPrinter23* printer, int32_t deck, PrinterInfoBlock23* block,
                       bool wait);

}  // namespace qx::tool
