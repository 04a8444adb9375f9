// Model 2600's commands as the printer reads them: one bulk-out transfer is one command, except while
// the print intake takes image data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/binary/binary_command.h"

namespace qx::sim {

enum class Command2600Kind {
  ItemQuery,        // 1B 47 44 30, count, item codes
  JobStatus,        // 1B 47 44 31, job number
  MemoryStatus,     // 1B 47 44 33, 18 settings bytes, 00 00
  ErrorHistory,     // 1B 47 48 31
  SetSerial,        // 1B 61 36 30 45 00 00000001 00000400 value
  SetSleep,         // 1B 53 44 31 85 00 value
  SetMaintenance,   // 1B 76 4D on
  WakeUp,           // 1B 45 57 55
  Cancel,           // 1B 44 "CANCEL" 00000000
  SettingsBlock,    // 512 bytes, 1B 53 50 30
  HeaderBlock,      // 512 bytes, 1B 5A 54 01: the image header after a settings block, else fix/print-out
};

struct Command2600 {
  Command2600Kind kind;
  std::vector<uint8_t> items = {};  // ItemQuery: the codes asked
  uint16_t value = 0;          // JobStatus: job number; SetSleep: value; SetSerial: the byte; SetMaintenance: on
};

// Nothing for a transfer that is no well-formed command of the printer.
std::optional<Command2600> DecodeCommand2600(std::span<const uint8_t> data);

// The length of an item's value in an item-query reply; nothing for a code the printer does not know.
std::optional<uint32_t> ItemLength2600(uint8_t code);

inline constexpr uint32_t kBlockSize2600 = kBinaryBlockSize;
inline constexpr uint32_t kErrorHistorySize2600 = 2560;

}  // namespace qx::sim
