/*
 * Decodes and answers the test-mode frames of the ESC 'v' and ESC 'j' groups. The fixed frames are
 * matched byte for byte. The write frame is a fixed head followed by an item selector and two hex
 * digits. TakeAdjustment23 claims every frame of the two groups, decodes it, updates the caller's
 * Adjustment23 and AdjustmentRecord23, and replies through the context. Reads and writes depend on
 * the testMode flag, which only an earlier test-mode-on sets, so the order of frames matters.
 */
#include "sim/family23/family23_adjustment.h"

#include <algorithm>
#include <array>
#include <vector>

#include "sim/command_bytes.h"
#include "sim/record_bound.h"

namespace qx::sim {

namespace {

constexpr uint8_t kModeGroup = 0x76;    // 'v'
constexpr uint8_t kAdjustGroup = 0x6A;  // 'j'

constexpr std::array<uint8_t, 8> kTestModeOnFrame = {kEsc, kModeGroup, 'T', 'E', 'S', 'T', 'O', 'N'};
constexpr std::array<uint8_t, 6> kReadItemsFrame = {kEsc, kAdjustGroup, '6', '4', '1', 0x00};
constexpr std::array<uint8_t, 4> kEndTestModeFrame = {kEsc, kAdjustGroup, 'R', 0x00};
// Followed by the item's selector ('2', '3', '4' for items 1..3) and two digits.
constexpr std::array<uint8_t, 5> kWriteItemHead = {kEsc, kAdjustGroup, '0', 'p', '1'};
// Eight bytes: the five-byte head, the selector and two digits; a write frame of any other length
// is no command.
constexpr size_t kWriteItemFrame = kWriteItemHead.size() + 3;

constexpr std::array<uint8_t, 5> kDone = {kReplyMark, 'D', 'O', 'N', 'E'};
// A read answer is always 56 bytes; whatever ItemsReply does not fill stays zero.
constexpr size_t kItemsReply = 56;
constexpr size_t kItemsAt = 8;  // items 1..3 at reply bytes 8..13

template <size_t N>
bool Is(std::span<const uint8_t> frame, const std::array<uint8_t, N>& expected) {
  // The length must match exactly, so a frame one byte short or with a trailing byte is no match.
  return frame.size() == N && std::equal(expected.begin(), expected.end(), frame.begin());
}

// Only upper-case digits count; a lower-case 'a' gives nothing, which makes the whole write
// malformed.
std::optional<uint8_t> HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

constexpr char kDigits[] = "0123456789ABCDEF";

std::vector<uint8_t> ItemsReply(const Adjustment23& state) {
  std::vector<uint8_t> reply(kItemsReply, 0);
  // Bytes 1..4 echo the read frame without its ESC and its closing zero, behind the reply mark at
  // byte 0; bytes 5..7 stay zero.
  std::copy(kReadItemsFrame.begin() + 1, kReadItemsFrame.end() - 1, reply.begin() + 1);
  reply[0] = kReplyMark;
  for (size_t i = 0; i < state.items.size(); ++i) {
    const auto bits = static_cast<uint8_t>(state.items[i]);
    // Each item goes out as its two's-complement byte in two hex digits, high first: -9 is 0xF7,
    // so item 2 puts 'F' and '7' at bytes 10 and 11.
    reply[kItemsAt + 2 * i] = static_cast<uint8_t>(kDigits[bits >> 4]);
    reply[kItemsAt + 2 * i + 1] = static_cast<uint8_t>(kDigits[bits & 0x0F]);
  }
  return reply;
}

}  // namespace

bool IsAdjustmentFrame23(std::span<const uint8_t> frame) {
  // Only the first two bytes are looked at, so a malformed frame of these groups still belongs to
  // them.
  return frame.size() >= 2 && frame[0] == kEsc && (frame[1] == kModeGroup || frame[1] == kAdjustGroup);
}

std::optional<AdjustmentCommand23> DecodeAdjustment23(std::span<const uint8_t> frame) {
  AdjustmentCommand23 c;
  if (Is(frame, kTestModeOnFrame)) {
    c.kind = Adjustment23Kind::kTestModeOn;
    return c;
  }
  if (Is(frame, kReadItemsFrame)) {
    c.kind = Adjustment23Kind::kReadItems;
    return c;
  }
  if (Is(frame, kEndTestModeFrame)) {
    c.kind = Adjustment23Kind::kEndTestMode;
    return c;
  }
  // No fixed frame matched, so anything left must be the write frame or nothing.
  if (frame.size() != kWriteItemFrame || !std::equal(kWriteItemHead.begin(), kWriteItemHead.end(), frame.begin())) {
    return std::nullopt;
  }
  const uint8_t selector = frame[kWriteItemHead.size()];
  const auto high = HexDigit(frame[kWriteItemHead.size() + 1]);
  const auto low = HexDigit(frame[kWriteItemHead.size() + 2]);
  if (selector < '2' || selector > '4' || !high || !low) return std::nullopt;
  c.kind = Adjustment23Kind::kWriteItem;
  // Selector '2' gives item 1 and '4' gives item 3; '1' and '5' were turned away above, so item is
  // always 1..3.
  c.item = selector - '1';
  // The byte is read as signed: 'F','F' is 0xFF and becomes -1, while '7','F' is 127.
  c.value = static_cast<int8_t>(static_cast<uint8_t>(*high << 4 | *low));
  return c;
}

bool TakeAdjustment23(std::span<const uint8_t> frame, Adjustment23& state, AdjustmentRecord23& record,
                      FamilyContext& context) {
  if (!IsAdjustmentFrame23(frame)) return false;
  const std::optional<AdjustmentCommand23> c = DecodeAdjustment23(frame);
  // A malformed frame of the groups still returns true, which keeps the family from answering it
  // itself; it is counted here as refused and gets no reply.
  if (!c) {
    ++record.refused;
    return true;
  }
  switch (c->kind) {
    case Adjustment23Kind::kTestModeOn:
      state.testMode = true;
      ++record.testModeOns;
      context.Reply(kDone);
      break;
    case Adjustment23Kind::kEndTestMode:
      // Leaving a mode the printer is not in does no harm, so it is always acknowledged.
      state.testMode = false;
      ++record.testModeEnds;
      context.Reply(kDone);
      break;
    case Adjustment23Kind::kReadItems:
      // Reads and writes work only while the mode flag is set; outside it they are counted as
      // refused and get no reply.
      if (!state.testMode) {
        ++record.refused;
        break;
      }
      ++record.itemReads;
      context.Reply(ItemsReply(state));
      break;
    case Adjustment23Kind::kWriteItem:
      if (!state.testMode) {
        ++record.refused;
        break;
      }
      // The write is recorded and acknowledged even when keepsWrites is false and the item keeps
      // its old value; the record holds only the latest kKeptRecordEntries writes.
      record.writes.push_back(AdjustmentWrite23{c->item, c->value});
      KeepLatestEntries(&record.writes, kKeptRecordEntries);
      if (state.keepsWrites) state.items[static_cast<size_t>(c->item - 1)] = c->value;
      context.Reply(kDone);
      break;
  }
  return true;
}

}  // namespace qx::sim
