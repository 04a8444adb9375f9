/*
 * Reads fields of a PrinterInfoBlock23 at fixed offsets. Deck fields are taken relative to the
 * 64-byte block that Deck(n) picks, and the other fields relative to the whole block. 16-bit
 * values are read high byte first, print counters are decoded from BCD, and the serial is
 * converted from UTF-16 units to single bytes. The copy getters check their output size first and
 * write nothing when they refuse. The readiness checks take raw pointers into the copy and status
 * areas that GetPrinterInfo fills.
 */
#include "link/family23/printer_info_block23.h"

#include <cstring>

#include "link/api_error.h"

QX_PRINTCTL_BEGIN

namespace {

// Offsets from kInkSkipState to kPrintCount2 lie inside a deck block, and offsets from kDualDeck
// onward lie inside block.bytes.
constexpr size_t kInkSkipState = 15;
constexpr size_t kMediaType = 17;
constexpr size_t kMediaSize = 18;
constexpr size_t kPaperRemain = 22;
constexpr size_t kPrintCount = 26;
constexpr size_t kPrintCount2 = 9;
constexpr size_t kDualDeck = 30;
constexpr uint8_t kDualDeckMark = 0x80;
constexpr size_t kInfoExtra = 34;
// The serial takes bytes 49..60 as six 2-byte units, and the seven 8-byte version entries follow
// directly at 61..116.
constexpr size_t kSerial = 49;
constexpr size_t kVersions = 61;
constexpr size_t kVersionEntrySize = 8;

// One UTF-16 code unit in the single-byte code page: what it cannot hold becomes the default
// character, as the system's conversion does.
char ToSingleByte(uint16_t unit) {
  // Units up to 0x7F and from 0xA0 to 0xFF keep their value, so U+00E9 becomes 0xE9. Units from
  // 0x80 to 0x9F and everything above 0xFF become '?', so U+20AC becomes '?'.
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  return '?';
}

}  // namespace

uint32_t BcdValue(const uint8_t* digits) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // Each byte carries two digits, high nibble first, so {0x01, 0x23, 0x45, 0x61} becomes
    // 1234561.
    value = value * 100 + (digits[i] >> 4) * 10 + (digits[i] & 0x0F);
  }
  return value;
}

uint8_t GetInkSkipState(const PrinterInfoBlock23& block, int32_t n) { return block.Deck(n)[kInkSkipState]; }

uint8_t GetDeckMediaType(const PrinterInfoBlock23& block, int32_t n) { return block.Deck(n)[kMediaType]; }

uint8_t GetDeckMediaSize(const PrinterInfoBlock23& block, int32_t n) { return block.Deck(n)[kMediaSize]; }

uint16_t GetDeckPaperRemain(const PrinterInfoBlock23& block, int32_t n) {
  const uint8_t* deck = block.Deck(n);
  // High byte first: 0x01 then 0x2C gives 300.
  return MakeWord(deck[kPaperRemain], deck[kPaperRemain + 1]);
}

uint32_t GetDeckPrintCount(const PrinterInfoBlock23& block, int32_t kind, int32_t n) {
  // Kind 1 reads the counter at deck offset 26, and every other kind reads the one at offset 9.
  return BcdValue(block.Deck(n) + (kind == 1 ? kPrintCount : kPrintCount2));
}

// Only the exact value 0x80 counts, so 0x81 is not dual deck.
bool IsDualDeck(const PrinterInfoBlock23& block) { return block.bytes[kDualDeck] == kDualDeckMark; }

bool GetInfoExtra(const PrinterInfoBlock23& block, uint8_t* out, uint32_t size) {
  // A null or too-small buffer is refused before anything is copied.
  if (out == nullptr || size < PrinterInfoBlock23::kInfoExtraSize) return false;
  std::memcpy(out, block.bytes + kInfoExtra, PrinterInfoBlock23::kInfoExtraSize);
  return true;
}

bool GetSerialNumber(const PrinterInfoBlock23& block, char* out, uint32_t size) {
  if (out == nullptr || size < PrinterInfoBlock23::kSerialSize) return false;
  for (size_t i = 0; i < PrinterInfoBlock23::kSerialSize; ++i) {
    // Each unit is read low byte first. The six characters are written without a terminating zero.
    const uint8_t* unit = block.bytes + kSerial + 2 * i;  // low byte first
    out[i] = ToSingleByte(static_cast<uint16_t>(unit[0] | unit[1] << 8));
  }
  return true;
}

bool GetVersionInfo(const PrinterInfoBlock23& block, int32_t i, char* out, uint16_t* number) {
  if (i < 0 || i >= PrinterInfoBlock23::kVersionEntries || out == nullptr || number == nullptr) return false;
  const uint8_t* entry = block.bytes + kVersions + kVersionEntrySize * static_cast<size_t>(i);
  // The six text bytes are copied without a terminator, and entry bytes 6 and 7 form the number
  // high byte first. `number` is left alone when the index is refused.
  std::memcpy(out, entry, PrinterInfoBlock23::kVersionTextSize);
  *number = MakeWord(entry[6], entry[7]);
  return true;
}

// copy[1] is block byte 254, the copy of byte 2.
bool IsInfoBusy(const uint8_t* copy) { return copy[1] == static_cast<uint8_t>(PrinterInfoBlock23::kBusyMark); }

bool IsStatusClear(const uint8_t* status) {
  // Byte 2 is skipped, so a warning alone still counts as clear.
  return status[0] == 0 && status[1] == 0 && status[3] == 0 && status[4] == 0 && status[5] == 0;
}

QX_PRINTCTL_END
