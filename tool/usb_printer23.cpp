/*
 * Builds the printer's ESC command frames and checks their replies. Each command except WakeUp
 * goes through Exchange, which needs both bulk handles. Exchange sends the frame, clears the reply
 * buffer, waits kReplyDelay and then must read exactly the reply length. ExpectDone compares the
 * whole reply with "DONE", while the position read and the information request check their own
 * reply heads and then parse the data. Every refusal goes through Fail, which stores the error as
 * this object's last error. WakeUp only sends a frame and reads nothing back.
 */
#include "tool/usb_printer23.h"

#include <cstring>
#include <optional>

#include "platform/clock.h"
#include "tool/link_errors.h"

namespace qx::tool {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kReplyMark = 0xE4;
constexpr uint8_t kDone[] = {kReplyMark, 'D', 'O', 'N', 'E'};
constexpr uint8_t kPositionHead[] = {kReplyMark, 0x6A, '6', '4', '1'};
// Items take two characters each, at bytes 8..9, 10..11 and 12..13; bytes 5..7 are not checked.
constexpr size_t kPositionItemsAt = 8;  // items 1..3 at reply bytes 8..13

// Deck 0 asks for both decks and reads 256 bytes, while deck 1 or 2 reads 192; the buffer is
// always sized for the larger reply.
constexpr uint32_t kInfoReplyBothDecks = 256;
constexpr uint32_t kInfoReplyOneDeck = 192;

// Accepts both upper and lower case; anything else, including a sign, a blank or a zero byte, is
// no digit.
std::optional<uint8_t> HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

// Two hexadecimal characters as a signed 8-bit item; nothing when either is no hexadecimal digit.
std::optional<int8_t> HexItem(const uint8_t* at) {
  const auto high = HexDigit(at[0]);
  const auto low = HexDigit(at[1]);
  if (!high || !low) return std::nullopt;
  // "F7" gives 0xF7, which reads back as -9; "80" gives -128, and "0A" gives 10.
  return static_cast<int8_t>(static_cast<uint8_t>(*high << 4 | *low));
}

}  // namespace

bool CUSBPrinter23::Fail(int32_t error) {
  m_lastError = error;
  return false;
}

bool CUSBPrinter23::Exchange(CUSBPrinterCtrl* link, const uint8_t* frame, uint32_t frameLength, uint8_t* reply,
                             uint32_t replyLength) {
  if (link == nullptr || !link->IsBulkHandleOpen(kWritePipe) || !link->IsBulkHandleOpen(kReadPipe)) {
    return Fail(kErrorSomething);
  }
  if (!Send(link, kWritePipe, frame, frameLength, nullptr)) return false;
  // Cleared before the read, so nothing from the caller's earlier buffer contents survives in the
  // reply.
  std::memset(reply, 0, replyLength);
  plat::Sleep(kReplyDelay);
  return Receive(link, kReadPipe, reply, replyLength, nullptr);
}

bool CUSBPrinter23::ExpectDone(CUSBPrinterCtrl* link, const uint8_t* frame, uint32_t frameLength) {
  uint8_t reply[sizeof kDone];
  if (!Exchange(link, frame, frameLength, reply, sizeof reply)) return false;
  // A reply of the right length with other bytes, such as a changed last letter or ESC in place of
  // the mark, gives kErrorSomething.
  if (std::memcmp(reply, kDone, sizeof kDone) != 0) return Fail(kErrorSomething);
  return true;
}

bool CUSBPrinter23::TestModeOn(CUSBPrinterCtrl* link) {
  static constexpr uint8_t frame[] = {kEsc, 0x76, 'T', 'E', 'S', 'T', 'O', 'N'};
  return ExpectDone(link, frame, sizeof frame);
}

bool CUSBPrinter23::FinishAdjustment(CUSBPrinterCtrl* link) {
  static constexpr uint8_t frame[] = {kEsc, 0x6A, 'R', 0x00};
  return ExpectDone(link, frame, sizeof frame);
}

bool CUSBPrinter23::ReadPositionValues(CUSBPrinterCtrl* link, int8_t* value1, int8_t* value2, int8_t* value3) {
  static constexpr uint8_t frame[] = {kEsc, 0x6A, '6', '4', '1', 0x00};
  uint8_t reply[kPositionReplySize];
  if (!Exchange(link, frame, sizeof frame, reply, sizeof reply)) return false;
  // Only the first five bytes are compared: the mark, 0x6A and the "641" that the frame sent.
  if (std::memcmp(reply, kPositionHead, sizeof kPositionHead) != 0) return Fail(kErrorSomething);
  const auto item1 = HexItem(reply + kPositionItemsAt);
  const auto item2 = HexItem(reply + kPositionItemsAt + 2);
  const auto item3 = HexItem(reply + kPositionItemsAt + 4);
  // A conversion that stopped at a stray character would report a value the printer never held.
  if (!item1 || !item2 || !item3) return Fail(kErrorSomething);
  // Outputs are written only after all three items parse, so a refused reply leaves them as they
  // were; null outputs are skipped.
  if (value1 != nullptr) *value1 = *item1;
  if (value2 != nullptr) *value2 = *item2;
  if (value3 != nullptr) *value3 = *item3;
  return true;
}

bool CUSBPrinter23::WritePositionValue(CUSBPrinterCtrl* link, uint8_t selector, int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Only the low 8 bits go out: 300 is 0x12C and goes out as "2C", and -9 is 0xF7 and goes out as
  // "F7".
  const auto bits = static_cast<uint8_t>(value);
  const uint8_t frame[] = {kEsc, 0x6A, '0', 'p', '1', selector, static_cast<uint8_t>(kDigits[bits >> 4]),
                           static_cast<uint8_t>(kDigits[bits & 0x0F])};
  return ExpectDone(link, frame, sizeof frame);
}

bool CUSBPrinter23::WritePositionValue1(CUSBPrinterCtrl* link, int32_t value) {
  return WritePositionValue(link, '2', value);
}

bool CUSBPrinter23::WritePositionValue2(CUSBPrinterCtrl* link, int32_t value) {
  return WritePositionValue(link, '3', value);
}

bool CUSBPrinter23::WritePositionValue3(CUSBPrinterCtrl* link, int32_t value) {
  return WritePositionValue(link, '4', value);
}

bool CUSBPrinter23::GetPrinterInfo(CUSBPrinterCtrl* link, int32_t deck, PrinterInfoBlock23* block) {
  // The deck is checked before the block and before anything is sent, so deck 3 gives kErrorParam
  // with no traffic.
  if (deck < 0 || deck > 2) return Fail(kErrorParam);
  if (block == nullptr) return Fail(kErrorSomething);
  // '0' + deck gives '0', '1' or '2', and the reply must echo it in byte 3.
  const auto deckChar = static_cast<uint8_t>('0' + deck);
  const uint8_t frame[] = {kEsc, 0x56, '2', deckChar};
  uint8_t reply[kInfoReplyBothDecks];
  const uint32_t length = deck == 0 ? kInfoReplyBothDecks : kInfoReplyOneDeck;
  if (!Exchange(link, frame, sizeof frame, reply, length)) return false;
  if (reply[0] != kReplyMark || reply[1] != 0x56 || reply[2] != '2' || reply[3] != deckChar) {
    return Fail(kErrorSomething);
  }
  FillPrinterInfoBlock23(reply, deckChar, block);
  return true;
}

bool CUSBPrinter23::WakeUp(CUSBPrinterCtrl* link) {
  static constexpr uint8_t frame[] = {kEsc, 0x45, 'W', 'U'};
  // Needs only the write handle, since no reply is read.
  if (link == nullptr || !link->IsBulkHandleOpen(kWritePipe)) return Fail(kErrorSomething);
  return Send(link, kWritePipe, frame, sizeof frame, nullptr);
}

}  // namespace qx::tool
