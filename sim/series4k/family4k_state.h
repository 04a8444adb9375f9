// Everything a virtual 4k-series printer knows: its identity, counters, firmware, media, paper,
// error history and settings, the modes a host switches, and its status script. Tests set it up
// before or while a host talks to the printer (Family4k::Update).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/series4k/family4k_print_record.h"
#include "sim/series4k/family4k_status.h"

namespace qx::sim {

inline constexpr size_t kErrorHistoryEntries4k = 20;

struct ErrorHistoryEntry4k {
  uint8_t code1 = 0;
  uint8_t code2 = 0;
  uint32_t count = 0;  // six decimal digits go out; a larger count keeps its low six
};

// The 16-bit access codes the printer checks, by mode (mode 0 is the normal mode); a host sends
// them low byte first.
inline constexpr std::array<uint16_t, 4> kAccessCodes4k = {0x0000, 0x5AA5, 0x3CC3, 0x6996};
// Printer value read only in access mode 3.
inline constexpr uint8_t kKindCodeIndex4k = 0x7F;
inline constexpr uint8_t kPrinterNumberIndex4k = 16;
inline constexpr uint8_t kSerialNumberIndex4k = 110;

struct Printer4kState {
  int16_t printerID = 0;
  std::string serialNumber;  // empty: the device's own serial; at most 6 characters go out
  std::array<uint8_t, 10> printerNumber = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
  uint32_t totalPrintCount = 0;   // shown in the '#' block in access mode 2 only; six BCD digits
  uint32_t totalPrintCount2 = 0;  // shown in every mode
  std::array<std::string, 3> firmware = {"001.00", "002.00", "003.00"};  // 6 characters each
  uint8_t mediaType = 0x01;
  uint8_t mediaBackInfo = 0;
  uint16_t paperRemain = 100;                     // 15 bits go out
  uint8_t paperWarningLevel = 0;                  // the paper-rest warning is on at or below this many sheets
  // The mechanism switches of page 0x26, each set only when the page names it.
  bool mechaPreFeed = false;
  bool jobResume = false;
  bool transferOnPrinting = false;
  std::vector<ErrorHistoryEntry4k> errorHistory;  // newest first; past 20 entries are not shown
  std::map<uint8_t, uint16_t> printerValues;      // printer values by index (not 0x7F)
  uint16_t kindCode = 0;                          // printer value 0x7F

  // What a host switches; the printer keeps these until switched back.
  int accessMode = 0;
  bool testMode = false;
  StatusScript4k status;
  Print4kSettings print;
};

// A printer of that model as it leaves the factory: its kind code and model code (printer values
// 0x7F and 0), printer value 1 at 0, the rest as above. An id not of the series gets zeros.
Printer4kState DefaultPrinter4kState(int16_t printerID);

}  // namespace qx::sim
