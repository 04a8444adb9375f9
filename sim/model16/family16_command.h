// Model 16's wire format as the printer reads and writes it: 32-byte text commands, replies of eight
// length digits and a CR-ended text, and the grey-scale BMP file that carries each image plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qx::sim {

inline constexpr size_t kCommandSize16 = 32;
inline constexpr uint32_t kPlaneWidth16 = 2560;
inline constexpr uint32_t kBmpHeaderSize16 = 1088;
// The tallest plane the printer takes (its longest fine-mode sheet, with room to spare).
inline constexpr uint32_t kMaxPlaneHeight16 = 8192;

struct Command16 {
  std::string name;      // trailing spaces removed
  std::string argument;  // trailing spaces removed
  // The data block's length; none when its field is blank.
  std::optional<uint32_t> dataLength;
};

// A command of the first 32 bytes; none unless they are ESC "P", two space-padded text fields and a
// length field of eight digits or eight spaces.
std::optional<Command16> DecodeCommand16(std::span<const uint8_t> block);

// "%08d" of the text's length plus one, the text and a CR.
std::vector<uint8_t> Reply16(const std::string& text);
// A reply of exactly `size` bytes after its digits: the text, a CR and zero bytes. A text too long
// for that is sent as Reply16 sends it.
std::vector<uint8_t> FixedReply16(const std::string& text, size_t size);

// The eight decimal digits of a setting; none for anything else.
std::optional<int32_t> DecodeSetting16(std::span<const uint8_t> digits);

struct Plane16 {
  uint32_t height = 0;
  uint32_t verticalPixelsPerMetre = 0;
  // kPlaneWidth16 x height samples, rows in the order sent (the bottom row of the print first).
  std::vector<uint8_t> samples;
};

// A plane file as the host sends it: an 8-bit bottom-up BMP of kPlaneWidth16 columns with the
// grey palette, pixels at kBmpHeaderSize16, exactly as long as its header says. None, with the reason,
// for anything else.
std::optional<Plane16> DecodePlane16(std::span<const uint8_t> file, std::string* reason);

}  // namespace qx::sim
