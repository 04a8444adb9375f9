// Model 52 keeps its settings, counters, serial number and error history in printer memory. A read or a
// write names its place by an address block that carries the area letter, the length and the address,
// each beside its complement, so that the printer can refuse a block damaged on the way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// One place in printer memory.
struct PrinterMemoryItem {
  uint8_t area;  // 'A' or 'E'
  uint32_t address;
  uint32_t length;
};

constexpr size_t kMemoryBlockSize = 18;
constexpr size_t kMemoryCommandSize = 4 + kMemoryBlockSize;  // a read, or a write before its data
constexpr size_t kMemoryReplyDataOffset = 22;                // where a read's data begins

// The address block of `item`: kMemoryBlockSize bytes into `block`.
void MakeMemoryBlock(uint8_t* block, const PrinterMemoryItem& item);
// ESC "a" "6" "6" and the block.
std::array<uint8_t, kMemoryCommandSize> MakeMemoryReadCommand(const PrinterMemoryItem& item);
// ESC "a" "6" "0", the block and the item's `length` bytes of `data`.
std::vector<uint8_t> MakeMemoryWriteCommand(const PrinterMemoryItem& item, const uint8_t* data);
// Whether a read's reply, whose head matched, is of the item's area and reports success. `reply` holds
// at least kMemoryReplyDataOffset bytes.
bool MemoryReplyAccepted(const uint8_t* reply, const PrinterMemoryItem& item);

QX_PRINTCTL_END
