/*
 * Copies a printer's information reply into the fixed 267-byte block: always the common part, and
 * one or both 64-byte deck parts as the deck character says. It then fills the copy slots the
 * readiness check reads.
 */
#include "tool/printer_info_block23.h"

#include <cstring>

namespace qx::tool {

namespace {

constexpr size_t kReplyCommonAt = 4;
constexpr size_t kReplyFirstDeckAt = kReplyCommonAt + PrinterInfoBlock23::kCommonSize;  // 128
constexpr size_t kReplySecondDeckAt = kReplyFirstDeckAt + PrinterInfoBlock23::kDeckSize;

}  // namespace

void FillPrinterInfoBlock23(const uint8_t* reply, uint8_t deckChar, PrinterInfoBlock23* block) {
  uint8_t* b = block->bytes;
  std::memset(b, 0, PrinterInfoBlock23::kSize);
  std::memcpy(b + PrinterInfoBlock23::kCommonOffset, reply + kReplyCommonAt, PrinterInfoBlock23::kCommonSize);
  const uint8_t* first = reply + kReplyFirstDeckAt;
  // With '0' the reply carries both decks, the second at reply byte 192. '1' and '2' carry one
  // deck, stored as deck 1 or deck 2. Any other character leaves both decks and byte 0 zero.
  switch (deckChar) {
    case '0':
      b[0] = 0;
      std::memcpy(b + PrinterInfoBlock23::kDeck1Offset, first, PrinterInfoBlock23::kDeckSize);
      std::memcpy(b + PrinterInfoBlock23::kDeck2Offset, reply + kReplySecondDeckAt, PrinterInfoBlock23::kDeckSize);
      break;
    case '1':
      b[0] = 1;
      std::memcpy(b + PrinterInfoBlock23::kDeck1Offset, first, PrinterInfoBlock23::kDeckSize);
      break;
    case '2':
      b[0] = 2;
      std::memcpy(b + PrinterInfoBlock23::kDeck2Offset, first, PrinterInfoBlock23::kDeckSize);
      break;
    default:
      break;
  }
  // Bytes 1 and 2 are reply bytes 4 and 5; IsInfoBusy reads the second.
  b[PrinterInfoBlock23::kCopyOffset] = b[1];
  b[PrinterInfoBlock23::kCopyOffset + 1] = b[2];
  std::memcpy(b + PrinterInfoBlock23::kDeck1StatusOffset, b + PrinterInfoBlock23::kDeck1Offset,
              PrinterInfoBlock23::kStatusSize);
  std::memcpy(b + PrinterInfoBlock23::kDeck2StatusOffset, b + PrinterInfoBlock23::kDeck2Offset,
              PrinterInfoBlock23::kStatusSize);
}

bool IsInfoBusy(const uint8_t* copy) { return copy[1] == PrinterInfoBlock23::kBusyMark; }

}  // namespace qx::tool
