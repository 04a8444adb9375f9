/*
 * Turns one bulk-out transfer into a Command52 by matching its leading bytes against each command
 * in a fixed order, and gives the value length of each item code the printer knows. Each matcher
 * checks the transfer's size as well as its head, so a transfer with extra or missing bytes
 * decodes to nothing rather than to a shorter command. Memory reads and writes decode even when
 * their address block fails its checks: the fault travels in the command's block, so the caller
 * can refuse the command and still record it.
 */
#include "sim/model52/family52_command.h"

#include "sim/binary/binary_command.h"

namespace qx::sim {

namespace {
// Bytes before the address block of a memory read or write: the four command bytes.
constexpr size_t kMemoryHead = 4;
}  // namespace

std::optional<uint32_t> ItemLength52(uint8_t code) {
  // Codes outside this switch are unknown, and DecodeCommand52 drops a whole item query if any one
  // of its codes is unknown.
  switch (code) {
    case 0x2A: return 10;  // media: type, sub-type, ..., sheets left at 6..7
    case 0x16: return 2;   // the printer's error number
    case 0x17: return 11;  // error detail, state at 9, detail at 10
    case 0x1F: return 1;   // warning
    case 0x28: return 2;   // next job number
    case 0x2B: return 2;   // ink skip
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x13:
    case 0x0B: return 8;  // firmware versions, six characters and two more
    default: return std::nullopt;
  }
}

std::optional<Command52> DecodeCommand52(std::span<const uint8_t> data) {
  if (StartsWith(data, {0x1B, 0x47, 0x44, 0x30})) {
    // Bytes 4 and 5 must be zero, and byte 6 counts the codes that follow and must be at least
    // one: a query for two codes is 7 + 2 = 9 bytes long.
    if (data.size() < 8 || data[4] != 0 || data[5] != 0 || data[6] == 0 || data.size() != 7u + data[6]) {
      return std::nullopt;
    }
    Command52 c{Command52Kind::ItemQuery, {data.begin() + 7, data.end()}};
    // One unknown code drops the whole query, so a reply never has to skip an item.
    for (uint8_t code : c.bytes) {
      if (!ItemLength52(code)) return std::nullopt;
    }
    return c;
  }
  if (StartsWith(data, {0x1B, 0x47, 0x44, 0x31, 0x00, 0x00})) {
    // The job number is the word at bytes 6..7; any other length is no job query.
    if (data.size() != 8) return std::nullopt;
    return Command52{Command52Kind::JobStatus, {}, BigWord(data, 6)};
  }
  if (IsBinaryBlock(data, 0x47, 0x44, 0x33)) {
    // Only the bytes after the four-byte head are kept, which is what the record stores as bytes
    // 4..511 of the check.
    return Command52{Command52Kind::MemoryStatus, {data.begin() + 4, data.end()}};
  }
  if (StartsWith(data, {0x1B, 0x61, 0x36, 0x36})) {
    // A read carries no data, so it is exactly 4 + 18 = 22 bytes.
    if (data.size() != kMemoryHead + kAddressBlockSize52) return std::nullopt;
    return Command52{Command52Kind::MemoryRead,
                     {data.begin() + kMemoryHead, data.end()},
                     0,
                     DecodeAddressBlock52(data.subspan(kMemoryHead))};
  }
  if (StartsWith(data, {0x1B, 0x61, 0x36, 0x30})) {
    // A write may carry any amount of data after its block; only a block shorter than 18 bytes is
    // rejected outright.
    if (data.size() < kMemoryHead + kAddressBlockSize52) return std::nullopt;
    Command52 c{Command52Kind::MemoryWrite,
                {data.begin() + kMemoryHead + kAddressBlockSize52, data.end()},
                0,
                DecodeAddressBlock52(data.subspan(kMemoryHead, kAddressBlockSize52))};
    // kDataLength is set only when the block passed its own checks, so the first failing check is
    // the fault reported.
    if (c.block.fault == AddressFault52::kNone && c.bytes.size() != c.block.length) {
      c.block.fault = AddressFault52::kDataLength;
    }
    return c;
  }
  // The print-out, keep and ink-skip commands are exact six-byte transfers; value 1 means print
  // and 2 means keep.
  if (data.size() == 6 && StartsWith(data, {0x1B, 0x42, 0x51, 0x31, 0x00, 0xFF})) {
    return Command52{Command52Kind::PrintOut, {}, 1};
  }
  if (data.size() == 6 && StartsWith(data, {0x1B, 0x42, 0x51, 0x32, 0x00, 0x00})) {
    return Command52{Command52Kind::PrintOut, {}, 2};
  }
  if (data.size() == 6 && StartsWith(data, {0x1B, 0x45, 0x4A, 0x30, 0x00, 0x00})) {
    return Command52{Command52Kind::InkSkip};
  }
  // Cancel is tried last, after every other command's head has failed to match.
  if (IsCancelCommand(data)) return Command52{Command52Kind::Cancel};
  return std::nullopt;
}

}  // namespace qx::sim
