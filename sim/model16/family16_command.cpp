/*
 * Decodes model-16 commands, settings and BMP plane files, and builds its replies. Every decoder
 * checks the whole layout before it builds a value, and returns none on any mismatch. Replies
 * carry eight decimal digits giving the count of bytes that follow.
 */
#include "sim/model16/family16_command.h"

#include <cstdio>

namespace qx::sim {

namespace {

// Offsets within the 32-byte command: ESC and 'P' at 0 and 1, name at 2 to 7, argument at 8 to 23,
// length digits at 24 to 31.
constexpr size_t kNameAt = 2, kNameSize = 6;
constexpr size_t kArgumentAt = 8, kArgumentSize = 16;
constexpr size_t kLengthAt = 24, kLengthSize = 8;

bool IsText(uint8_t c) { return c >= 0x20 && c < 0x7F; }

// Any byte outside printable ASCII rejects the field. With all spaces, find_last_not_of yields
// npos, npos + 1 wraps to 0, and the text becomes empty.
std::optional<std::string> Field(std::span<const uint8_t> block, size_t at, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    if (!IsText(block[at + i])) return std::nullopt;
    text.push_back(static_cast<char>(block[at + i]));
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Callers pass eight bytes, so the value is at most 99999999 and fits in uint32_t.
std::optional<uint32_t> Digits(std::span<const uint8_t> digits) {
  uint32_t value = 0;
  for (uint8_t c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

uint32_t Le32(std::span<const uint8_t> at, size_t offset) {
  return static_cast<uint32_t>(at[offset]) | static_cast<uint32_t>(at[offset + 1]) << 8 |
         static_cast<uint32_t>(at[offset + 2]) << 16 | static_cast<uint32_t>(at[offset + 3]) << 24;
}
uint32_t Le16(std::span<const uint8_t> at, size_t offset) {
  return static_cast<uint32_t>(at[offset]) | static_cast<uint32_t>(at[offset + 1]) << 8;
}

}  // namespace

std::optional<Command16> DecodeCommand16(std::span<const uint8_t> block) {
  if (block.size() < kCommandSize16 || block[0] != 0x1B || block[1] != 'P') return std::nullopt;
  auto name = Field(block, kNameAt, kNameSize);
  auto argument = Field(block, kArgumentAt, kArgumentSize);
  // An empty name is rejected; an empty argument is allowed, as STATUS sends one.
  if (!name || !argument || name->empty()) return std::nullopt;
  Command16 command{*name, *argument, std::nullopt};
  const auto length = block.subspan(kLengthAt, kLengthSize);
  bool blank = true;
  // Blank only when all eight are spaces; a field such as "  000012" fails Digits and rejects the
  // command.
  for (uint8_t c : length) blank = blank && c == ' ';
  if (!blank) {
    command.dataLength = Digits(length);
    if (!command.dataLength) return std::nullopt;
  }
  return command;
}

std::vector<uint8_t> Reply16(const std::string& text) {
  char digits[16];
  // The count includes the CR: "MT7" gives "00000004MT7\r".
  std::snprintf(digits, sizeof digits, "%08zu", text.size() + 1);
  const std::string reply = std::string(digits, 8) + text + '\r';
  return std::vector<uint8_t>(reply.begin(), reply.end());
}

std::vector<uint8_t> FixedReply16(const std::string& text, size_t size) {
  // Example: "CL4000000000" needs 13 bytes with its CR, more than 12, so it goes out as Reply16
  // builds it.
  if (text.size() + 1 > size) return Reply16(text);
  std::string padded = text + '\r';
  // Example: "MT7" with size 8 becomes "MT7\r" and four zero bytes, after the digits "00000008".
  padded.resize(size, '\0');
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08zu", size);
  const std::string reply = std::string(digits, 8) + padded;
  return std::vector<uint8_t>(reply.begin(), reply.end());
}

std::optional<int32_t> DecodeSetting16(std::span<const uint8_t> digits) {
  if (digits.size() != 8) return std::nullopt;
  const auto value = Digits(digits);
  if (!value) return std::nullopt;
  return static_cast<int32_t>(*value);
}

std::optional<Plane16> DecodePlane16(std::span<const uint8_t> file, std::string* reason) {
  // reason may be null; a refusal is then returned without a text.
  const auto refuse = [reason](const char* why) -> std::optional<Plane16> {
    if (reason != nullptr) *reason = why;
    return std::nullopt;
  };
  // Checking the header length first keeps every later offset inside the file; the palette ends at
  // 1078, below 1088.
  if (file.size() < kBmpHeaderSize16) return refuse("plane file shorter than its header");
  if (file[0] != 'B' || file[1] != 'M') return refuse("plane file without its BM mark");
  if (Le32(file, 2) != file.size()) return refuse("plane file length differs from its header");
  if (Le32(file, 10) != kBmpHeaderSize16 || Le32(file, 14) != 40) return refuse("plane file header malformed");
  if (Le32(file, 18) != kPlaneWidth16) return refuse("plane not 2560 wide");
  const uint32_t height = Le32(file, 22);
  // The height is read unsigned, so anything above 8192 or zero is turned away here.
  if (height == 0 || height > kMaxPlaneHeight16) return refuse("plane height out of range");
  if (Le16(file, 26) != 1 || Le16(file, 28) != 8 || Le32(file, 30) != 0) return refuse("plane not 8-bit");
  if (Le32(file, 46) != 256) return refuse("plane palette not of 256 colours");
  for (uint32_t i = 0; i < 256; ++i) {
    const size_t at = 54 + 4 * i;
    // Each palette entry holds its own index in its first three bytes and zero in the fourth.
    if (file[at] != i || file[at + 1] != i || file[at + 2] != i || file[at + 3] != 0) {
      return refuse("plane palette not grey");
    }
  }
  // 2560 is a multiple of four, so rows carry no padding and the pixels are exactly width × height
  // bytes.
  if (file.size() - kBmpHeaderSize16 != static_cast<size_t>(kPlaneWidth16) * height) {
    return refuse("plane pixels differ from its size");
  }
  Plane16 plane;
  plane.height = height;
  plane.verticalPixelsPerMetre = Le32(file, 42);
  plane.samples.assign(file.begin() + kBmpHeaderSize16, file.end());
  return plane;
}

}  // namespace qx::sim
