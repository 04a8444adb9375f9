// The 23 family's printer information as the library keeps it: the reply to the information request
// rearranged into one fixed block (deck kind, common block, both deck blocks, and copies of the bytes
// the readiness checks look at), with the getters of its fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

struct PrinterInfoBlock23 {
  static constexpr size_t kSize = 267;
  static constexpr size_t kDeckKindOffset = 0;
  static constexpr size_t kCommonOffset = 1;  // reply bytes 4..127
  static constexpr size_t kCommonSize = 124;
  static constexpr size_t kDeck1Offset = 125;
  static constexpr size_t kDeck2Offset = 189;
  static constexpr size_t kDeckSize = 64;
  static constexpr size_t kCopyOffset = 253;  // copies of bytes 1 and 2
  static constexpr size_t kDeck1StatusOffset = 255;
  static constexpr size_t kDeck2StatusOffset = 261;
  static constexpr size_t kStatusSize = 6;
  // The model character the printer reports. Its place is the team's convention, shared with the
  // engine and the simulator (information reply byte 6).
  static constexpr size_t kModelCharOffset = 3;
  static constexpr char kBusyMark = '@';
  static constexpr int32_t kVersionEntries = 7;
  static constexpr size_t kVersionTextSize = 6;
  static constexpr size_t kSerialSize = 6;
  static constexpr size_t kInfoExtraSize = 3;

  uint8_t bytes[kSize];

  // Deck 2's block for n == 2, deck 1's for every other n.
  const uint8_t* Deck(int32_t n) const { return bytes + (n == 2 ? kDeck2Offset : kDeck1Offset); }
  const uint8_t* Copy() const { return bytes + kCopyOffset; }
  const uint8_t* Deck1Status() const { return bytes + kDeck1StatusOffset; }
  const uint8_t* Deck2Status() const { return bytes + kDeck2StatusOffset; }
};
static_assert(sizeof(PrinterInfoBlock23) == PrinterInfoBlock23::kSize);
static_assert(PrinterInfoBlock23::kDeck2StatusOffset + PrinterInfoBlock23::kStatusSize == PrinterInfoBlock23::kSize);

// Eight BCD digits, most significant first, as a decimal number (the printer's counters).
uint32_t BcdValue(const uint8_t* digits);

uint8_t GetInkSkipState(const PrinterInfoBlock23& block, int32_t n);
uint8_t GetDeckMediaType(const PrinterInfoBlock23& block, int32_t n);
uint8_t GetDeckMediaSize(const PrinterInfoBlock23& block, int32_t n);
uint16_t GetDeckPaperRemain(const PrinterInfoBlock23& block, int32_t n);
// The deck's total counter for kind 1, its second counter otherwise (eight BCD digits).
uint32_t GetDeckPrintCount(const PrinterInfoBlock23& block, int32_t kind, int32_t n);
bool IsDualDeck(const PrinterInfoBlock23& block);
// Three bytes into `out`; false when `size` is below 3.
bool GetInfoExtra(const PrinterInfoBlock23& block, uint8_t* out, uint32_t size);
// The six-character serial in the single-byte code page; false when `size` is below 6.
bool GetSerialNumber(const PrinterInfoBlock23& block, char* out, uint32_t size);
// Entry i (0..6) of the firmware list: its six characters and its number; false for another i.
bool GetVersionInfo(const PrinterInfoBlock23& block, int32_t i, char* out, uint16_t* number);
// `copy` is the block from byte 253: true while the printer still wakes up.
bool IsInfoBusy(const uint8_t* copy);
// Six status bytes of a deck: nothing to report (byte 2 holds warnings and is not looked at).
bool IsStatusClear(const uint8_t* status);

QX_PRINTCTL_END
