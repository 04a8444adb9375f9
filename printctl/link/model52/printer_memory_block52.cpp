/*
 * Builds model 52's memory read and write commands and checks a read's reply. Each command is a
 * four-byte head followed by the 18-byte address block, and a write puts its data after them.
 * Every four-byte field in the block is stored high byte first, each beside its bitwise
 * complement.
 */
#include "link/model52/printer_memory_block52.h"

#include <algorithm>

QX_PRINTCTL_BEGIN

namespace {

// High byte first, so 0x00000C00 is stored as 00 00 0C 00.
void PutLong(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

void PutCommand(uint8_t* at, uint8_t kind, const PrinterMemoryItem& item) {
  at[0] = 0x1B;
  at[1] = 'a';
  at[2] = '6';
  at[3] = kind;
  MakeMemoryBlock(at + 4, item);
}

}  // namespace

void MakeMemoryBlock(uint8_t* block, const PrinterMemoryItem& item) {
  block[0] = item.area;
  // Each value is followed by its complement. For example, length 4 is stored as 00 00 00 04 at
  // bytes 2 to 5 and as FF FF FF FB at bytes 10 to 13.
  block[1] = static_cast<uint8_t>(~item.area);
  PutLong(block + 2, item.length);
  PutLong(block + 6, item.address);
  PutLong(block + 10, ~item.length);
  PutLong(block + 14, ~item.address);
}

std::array<uint8_t, kMemoryCommandSize> MakeMemoryReadCommand(const PrinterMemoryItem& item) {
  std::array<uint8_t, kMemoryCommandSize> command{};
  PutCommand(command.data(), '6', item);
  return command;
}

std::vector<uint8_t> MakeMemoryWriteCommand(const PrinterMemoryItem& item, const uint8_t* data) {
  std::vector<uint8_t> command(kMemoryCommandSize + item.length);
  PutCommand(command.data(), '0', item);
  // `data` must hold at least item.length bytes. The vector was sized 22 + length, so the copy
  // fills it exactly.
  std::copy_n(data, item.length, command.begin() + kMemoryCommandSize);
  return command;
}

bool MemoryReplyAccepted(const uint8_t* reply, const PrinterMemoryItem& item) {
  // Byte 4 must echo the item's area and byte 5 must be 0. Bytes before 4 are not looked at here.
  return reply[4] == item.area && reply[5] == 0;
}

QX_PRINTCTL_END
