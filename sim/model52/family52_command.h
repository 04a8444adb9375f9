// Model 52's commands as the printer reads them: one bulk-out transfer is one command, except while
// the print intake takes a print.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/model52/family52_memory.h"

namespace qx::sim {

enum class Command52Kind {
  ItemQuery,     // 1B 47 44 30 00 00, count, item codes
  JobStatus,     // 1B 47 44 31 00 00, job number
  MemoryStatus,  // 1B 47 44 33, the rest of a settings block: 512 bytes
  MemoryRead,    // 1B 61 36 36, address block
  MemoryWrite,   // 1B 61 36 30, address block, data
  PrintOut,      // 1B 42 51 31 00 FF: print the held sheet; 1B 42 51 32 00 00: keep it
  InkSkip,       // 1B 45 4A 30 00 00
  Cancel,        // 1B 44 "CANCEL" 00000000
};

struct Command52 {
  Command52Kind kind;
  // ItemQuery: the codes; MemoryStatus: bytes 4..511; MemoryRead: the address block; MemoryWrite: the data
  std::vector<uint8_t> bytes = {};
  uint16_t value = 0;         // JobStatus: job number; PrintOut: 1 (print) or 2 (keep)
  AddressBlock52 block = {};  // MemoryRead, MemoryWrite: the block, checked (its fault says why not)
};

// Nothing for a transfer that is no well-formed command of the printer. A memory access whose block
// fails its checks is a command still: the printer answers or records it as refused.
std::optional<Command52> DecodeCommand52(std::span<const uint8_t> data);

// The length of an item's value in an item-query reply; nothing for a code the printer does not know.
std::optional<uint32_t> ItemLength52(uint8_t code);

}  // namespace qx::sim
