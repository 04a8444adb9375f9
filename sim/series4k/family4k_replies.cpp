/*
 * Builds the bytes a 4k-series printer answers with. Information blocks are 48 bytes led by their
 * code and '.', with 16-bit fields high byte first, counters in packed decimal and firmware names
 * as six characters. The indexed-data, printer-value, done and error-history replies each start
 * with kReplyLead4k and a letter.
 */
#include "sim/series4k/family4k_replies.h"

#include <algorithm>
#include <cstdio>

namespace qx::sim {

namespace {

Bytes4k InfoBlock(uint8_t code) {
  Bytes4k block(kInfoBlockSize4k, 0);
  block[0] = code;
  block[1] = '.';
  return block;
}

void Put16(Bytes4k* b, size_t at, uint16_t v) {
  (*b)[at] = static_cast<uint8_t>(v >> 8);
  (*b)[at + 1] = static_cast<uint8_t>(v);
}

// The low six decimal digits, two to a byte, high nibble first.
void PutBcd6(Bytes4k* b, size_t at, uint32_t v) {
  // Fills the three bytes from the last back, two decimal digits each: 123456 gives 12 34 56, and
  // 1234567 gives 23 45 67 as the top digit is dropped.
  for (size_t i = 3; i-- > 0; v /= 100) (*b)[at + i] = static_cast<uint8_t>(v / 10 % 10 << 4 | v % 10);
}

// Exactly six characters: cut, or padded with spaces.
void PutText6(Bytes4k* b, size_t at, const std::string& text) {
  for (size_t i = 0; i < 6; ++i) (*b)[at + i] = static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
}

}  // namespace

Bytes4k StatusBlock4k(const Status4k& s) {
  Bytes4k block = InfoBlock('0');
  block[6] = s.stage;
  Put16(&block, 8, s.remainingSheets);
  Put16(&block, 10, s.statusCode);
  block[12] = s.errorA;
  block[13] = s.errorB;
  Put16(&block, 14, s.errorCode);
  block[16] = s.memoryFlags;
  return block;
}

Bytes4k CounterBlock4k(const Printer4kState& state) {
  Bytes4k block = InfoBlock('#');
  // Outside access mode 2 the total print count stays zero in bytes 3-5.
  if (state.accessMode == 2) PutBcd6(&block, 3, state.totalPrintCount);
  PutText6(&block, 6, state.firmware[0]);
  PutText6(&block, 12, state.firmware[1]);
  PutText6(&block, 24, state.firmware[2]);
  PutBcd6(&block, 33, state.totalPrintCount2);
  return block;
}

Bytes4k MediaBlock4k(const Printer4kState& state) {
  Bytes4k block = InfoBlock('$');
  block[14] = state.mediaType;
  block[26] = state.mediaBackInfo;
  return block;
}

Bytes4k PaperBlock4k(const Printer4kState& state) {
  Bytes4k block = InfoBlock('!');
  const uint16_t sheets = state.paperRemain & 0x7FFF;
  // With the default warning level of 0, the warning bit 0x8000 is set only at 0 sheets; 100
  // sheets go out as 0x0064.
  const bool warning = sheets <= state.paperWarningLevel;
  Put16(&block, 42, static_cast<uint16_t>(sheets | (warning ? 0x8000 : 0)));
  return block;
}

Bytes4k IndexedData4k(uint8_t index, std::span<const uint8_t> data) {
  Bytes4k reply(5 + data.size());
  reply[0] = kReplyLead4k;
  reply[1] = 'r';
  reply[2] = index;
  Put16(&reply, 3, static_cast<uint16_t>(data.size()));
  std::copy(data.begin(), data.end(), reply.begin() + 5);
  return reply;
}

Bytes4k SerialData4k(const std::string& serial) {
  Bytes4k data(24, 0);
  // Each character goes to an even byte and its odd partner stays 0, so "AB" puts 'A' in byte 12
  // and 'B' in byte 14.
  for (size_t i = 0; i < 6 && i < serial.size(); ++i) data[12 + 2 * i] = static_cast<uint8_t>(serial[i]);
  return data;
}

Bytes4k PrinterValueReply4k(uint8_t index, uint16_t value) {
  return {
      kReplyLead4k, 'K', index, 0x00, 0x02, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

Bytes4k DoneReply4k() { return {kReplyLead4k, 'D', 'O', 'N', 'E'}; }

Bytes4k ErrorHistoryReply4k(const std::vector<ErrorHistoryEntry4k>& history) {
  Bytes4k reply = {kReplyLead4k, 'j', '6', 'E'};
  for (size_t i = 0; i < kErrorHistoryEntries4k; ++i) {
    const ErrorHistoryEntry4k e = i < history.size() ? history[i] : ErrorHistoryEntry4k{};
    char entry[17];
    // Sixteen characters and the NUL fit in 17 bytes, and only the 16 go into the reply; for
    // example 0x12, 0x0A and count 1234567 give "120A234567000000".
    std::snprintf(entry, sizeof entry, "%02X%02X%06u000000", e.code1, e.code2,
                  static_cast<unsigned>(e.count % 1000000));
    reply.insert(reply.end(), entry, entry + 16);
  }
  return reply;
}

}  // namespace qx::sim
