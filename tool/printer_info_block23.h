// The printer's information reply as the tool keeps it: the deck kind, the common block, both deck
// blocks, and copies of the bytes the readiness check looks at (the busy mark and each deck's six
// status bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx::tool {

struct PrinterInfoBlock23 {
  static constexpr size_t kSize = 267;
  static constexpr size_t kCommonOffset = 1;  // reply bytes 4..127
  static constexpr size_t kCommonSize = 124;
  static constexpr size_t kDeck1Offset = 125;
  static constexpr size_t kDeck2Offset = 189;
  static constexpr size_t kDeckSize = 64;
  static constexpr size_t kCopyOffset = 253;  // copies of bytes 1 and 2
  static constexpr size_t kDeck1StatusOffset = 255;
  static constexpr size_t kDeck2StatusOffset = 261;
  static constexpr size_t kStatusSize = 6;
  static constexpr char kBusyMark = '@';

  uint8_t bytes[kSize];

  const uint8_t* Copy() const { return bytes + kCopyOffset; }
  const uint8_t* Deck1Status() const { return bytes + kDeck1StatusOffset; }
};
static_assert(sizeof(PrinterInfoBlock23) == PrinterInfoBlock23::kSize);
static_assert(PrinterInfoBlock23::kDeck2StatusOffset + PrinterInfoBlock23::kStatusSize == PrinterInfoBlock23::kSize);

// Fills the block from an information reply (256 bytes for deck character '0', else 192) whose deck
// character is `deckChar`.
void FillPrinterInfoBlock23(const uint8_t* reply, uint8_t deckChar, PrinterInfoBlock23* block);
// `copy` is the block from byte 253: true while the printer still wakes up.
bool IsInfoBusy(const uint8_t* copy);

}  // namespace qx::tool
