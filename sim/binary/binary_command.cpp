/*
 * Helpers for the binary models' wire format: prefix matching, reading and writing big-endian 16-
 * and 32-bit numbers, and spotting fixed-size blocks and the cancel command. The readers index the
 * span without checks, so callers bound the offsets first.
 */
#include "sim/binary/binary_command.h"

#include <algorithm>

namespace qx::sim {

bool StartsWith(std::span<const uint8_t> data, std::initializer_list<uint8_t> head) {
  // An empty head matches any data, even empty data.
  return data.size() >= head.size() && std::equal(head.begin(), head.end(), data.begin());
}

uint16_t BigWord(std::span<const uint8_t> data, size_t at) {
  // High byte first: bytes 12 34 give 0x1234.
  return static_cast<uint16_t>(data[at] << 8 | data[at + 1]);
}

uint32_t BigLong(std::span<const uint8_t> data, size_t at) {
  // Reads four bytes from `at`: 12 34 56 78 give 0x12345678.
  return uint32_t{BigWord(data, at)} << 16 | BigWord(data, at + 2);
}

bool IsBinaryBlock(std::span<const uint8_t> data, uint8_t b1, uint8_t b2, uint8_t b3) {
  // The size is checked first, so a transfer that opens the same way but is shorter or longer than
  // 512 bytes is no block.
  return data.size() == kBinaryBlockSize && StartsWith(data, {0x1B, b1, b2, b3});
}

bool IsSettingsBlock(std::span<const uint8_t> data) { return IsBinaryBlock(data, 'S', 'P', '0'); }

bool IsImageHeaderBlock(std::span<const uint8_t> data) { return IsBinaryBlock(data, 'Z', 'T', 0x01); }

bool IsCancelCommand(std::span<const uint8_t> data) {
  return data.size() == 12 &&
         StartsWith(data, {0x1B, 0x44, 0x43, 0x41, 0x4E, 0x43, 0x45, 0x4C, 0x00, 0x00, 0x00, 0x00});
}

void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutLong(std::vector<uint8_t>& out, uint32_t v) {
  PutWord(out, v >> 16);
  PutWord(out, v & 0xFFFF);
}

void PutText(std::vector<uint8_t>& out, const std::string& text, size_t n) {
  for (size_t i = 0; i < n; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

}  // namespace qx::sim
