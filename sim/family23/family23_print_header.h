// The 512-byte print header of the 23 family as the printer reads it: what the job is (number, size,
// deck, matte pass, print options) and how many bytes of planes follow it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qx::sim {

inline constexpr size_t kPrintHeaderBytes23 = 512;
// Planes are padded to whole blocks of this size.
inline constexpr uint32_t kPlaneBlock23 = 512;
// The largest plane the printer takes, in pixels (4000 x 8000): a header asking for more is refused
// before anything is kept for it.
inline constexpr uint64_t kMaxPlanePixels23 = 4000ull * 8000ull;

struct PrintHeader23 {
  uint8_t subModel = 0;      // byte 3, 0..3
  uint16_t jobNo = 0;        // bytes 4..5: the printer job number
  uint8_t noReverse = 0;     // byte 6: 1 = print as is, 0 = reversed
  uint8_t noSkip = 0;        // byte 7: 1 = print as is, 0 = skip
  uint16_t width = 0;        // bytes 16..19: the print in pixels
  uint16_t height = 0;
  uint16_t matteWidth = 0;   // bytes 20..23: the matte plane, when a matte pass is asked
  uint16_t matteHeight = 0;
  uint8_t printMode = 0;     // byte 24: 0, 3 or 4
  uint8_t deck = 0;          // byte 32: 0 any, 1 or 2
  uint8_t matteType = 0;     // byte 41: 0 none, 1 or 2
  uint8_t multiCut = 0;      // byte 48: 0..10
};

// Decodes a whole header transfer. False with the reason when the printer cannot take it: wrong
// length or opening, a field out of its range, a reserved byte set, a size of 0 or beyond
// kMaxPlanePixels23, a matte pass without a matte size or a matte size without a matte pass, or
// deck 2 on a printer with one deck.
bool DecodePrintHeader23(std::span<const uint8_t> frame, bool dualDeck, PrintHeader23* header, std::string* reason);

// Bytes of one colour plane and of the matte plane (0 without a matte pass), padding included.
uint64_t ColourPlaneBytes23(const PrintHeader23& header);
uint64_t MattePlaneBytes23(const PrintHeader23& header);

}  // namespace qx::sim
