/*
 * Builds a 23-family printer's replies to its queries from a printer config: printer information,
 * job status, the print-size check, media remaining and error history. Each reply begins with
 * Opened, which sizes it, writes the reply mark and echoes the command bytes. The builders then
 * fill fixed offsets from the layout constants. Reported stands in an empty deck 2 on a
 * single-deck printer, so each builder reads two decks without checking dualDeck. Nothing here
 * keeps state: the busy flag and job states come from the caller.
 */
#include "sim/family23/family23_replies.h"

#include <algorithm>

#include "sim/family23/family23_layout.h"

namespace qx::sim {

namespace {

using namespace family23;

// These stop the build if the layout constants drift apart: the history records must fill
// kHistoryBytes exactly, and the last version entry must end inside the common block.
static_assert(kHistoryEntries * kHistoryRecords * kHistoryRecordBytes == kHistoryBytes);
static_assert(kVersionsAt + kVersionEntries * kVersionEntryBytes - 1 <= kCommonBlockBytes);

void PutBig16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v >> 8);
  at[1] = static_cast<uint8_t>(v);
}

// A reply of `length` bytes opened by the reply mark and the echoed command bytes.
std::vector<uint8_t> Opened(size_t length, std::initializer_list<uint8_t> echo) {
  std::vector<uint8_t> reply(length, 0);
  reply[0] = kReplyMark;
  // The echo follows the mark, so `length` must be larger than the echo.
  std::copy(echo.begin(), echo.end(), reply.begin() + 1);
  return reply;
}

// Any character but '2', '0' included, selects deck 1.
int DeckOf(uint8_t deckChar) { return deckChar == '2' ? 2 : 1; }

void PutCommonBlock(const Printer23Config& config, bool busy, const std::string& serial, uint8_t* reply) {
  // Offsets within the common block become reply positions through ReplyOffset.
  auto at = [reply](size_t blockOffset) { return reply + ReplyOffset(blockOffset); };
  if (busy) *at(kBusyMarkAt) = kBusyMark;
  *at(kModelCharAt) = static_cast<uint8_t>(config.modelChar);
  *at(kSleepTimeAt) = config.sleepTime;
  *at(kISerialAt) = config.iSerial;
  *at(kInitialSettingPAt) = config.initialSettingP;
  if (config.dualDeck) *at(kDualDeckAt) = kDualDeckMark;
  std::copy(config.infoExtra.begin(), config.infoExtra.end(), at(kInfoExtraAt));
  // Serial characters land on every other byte. Characters past kSerialChars are dropped, and a
  // shorter serial leaves zeros.
  for (size_t i = 0; i < kSerialChars && i < serial.size(); ++i) *at(kSerialAt + 2 * i) = static_cast<uint8_t>(serial[i]);
  for (size_t i = 0; i < kVersionEntries; ++i) {
    uint8_t* entry = at(kVersionsAt + i * kVersionEntryBytes);
    const std::string& text = config.versions[i].text;
    // Version text is padded with spaces or cut to kVersionTextChars, then followed by its
    // big-endian number.
    for (size_t c = 0; c < kVersionTextChars; ++c) entry[c] = c < text.size() ? static_cast<uint8_t>(text[c]) : ' ';
    PutBig16(entry + kVersionTextChars, config.versions[i].number);
  }
}

void PutDeckBlock(const Deck23& deck, uint8_t* block) {
  std::copy(deck.status.begin(), deck.status.end(), block + kDeckStatusAt);
  const auto count2 = Bcd8(deck.totalPrintCount2);
  std::copy(count2.begin(), count2.end(), block + kDeckPrintCount2At);
  block[kDeckInkSkipAt] = deck.inkSkipState;
  block[kDeckMediaTypeAt] = deck.mediaType;
  block[kDeckMediaSizeAt] = deck.mediaSize;
  PutBig16(block + kDeckPaperRemainAt, deck.paperRemain);
  const auto count = Bcd8(deck.totalPrintCount);
  std::copy(count.begin(), count.end(), block + kDeckPrintCountAt);
}

// What a deck reports: a single-deck printer has no second deck.
const Deck23& Reported(const Printer23Config& config, int deck) {
  // Built once, with media type, media size and paper remaining zeroed, so the missing deck
  // reports no media.
  static const Deck23 kEmpty = [] {
    Deck23 d;
    d.mediaType = d.mediaSize = 0;
    d.paperRemain = 0;
    return d;
  }();
  return deck == 2 && !config.dualDeck ? kEmpty : config.deck(deck);
}

}  // namespace

std::vector<uint8_t> InfoReply23(const Printer23Config& config, uint8_t deckChar, bool busy,
                                 const std::string& serial) {
  // '0' gives the longer reply, with the two deck blocks back to back; '1' or '2' gives one block.
  const bool both = deckChar == '0';
  std::vector<uint8_t> reply = Opened(both ? kInfoReplyBothDecks : kInfoReplyOneDeck,
                                      {kQueryGroup, kPrinterInfo, deckChar});
  PutCommonBlock(config, busy, serial, reply.data());
  if (both) {
    PutDeckBlock(Reported(config, 1), reply.data() + kReplyFirstDeckAt);
    PutDeckBlock(Reported(config, 2), reply.data() + kReplyFirstDeckAt + kDeckBlockBytes);
  } else {
    PutDeckBlock(Reported(config, DeckOf(deckChar)), reply.data() + kReplyFirstDeckAt);
  }
  return reply;
}

std::vector<uint8_t> JobStatusReply23(const Printer23Config& config, uint16_t jobNo,
                                      const std::array<uint8_t, 4>& jobState) {
  std::vector<uint8_t> reply = Opened(kJobStatusReply, {kQueryGroup, kJobStatus, kJobStatusSub});
  // The job number is echoed big-endian at byte 4.
  PutBig16(reply.data() + 4, jobNo);
  std::copy(jobState.begin(), jobState.end(), reply.begin() + kJobStateAt);
  const auto& s1 = Reported(config, 1).status;
  const auto& s2 = Reported(config, 2).status;
  std::copy(s1.begin(), s1.end(), reply.begin() + kJobDeck1StatusAt);
  std::copy(s2.begin(), s2.end(), reply.begin() + kJobDeck2StatusAt);
  return reply;
}

bool CanPrintSize23(const Deck23& deck, uint16_t first, uint16_t second) {
  const auto& sizes = deck.printableSizes;
  // An empty list takes any size. Otherwise the pair must match exactly and in order, so (1228,
  // 1864) does not match (1864, 1228).
  return sizes.empty() || std::find(sizes.begin(), sizes.end(), std::make_pair(first, second)) != sizes.end();
}

std::vector<uint8_t> PrintSizeReply23(const Printer23Config& config, uint16_t first, uint16_t second) {
  std::vector<uint8_t> reply = Opened(kPrintSizeReply, {kQueryGroup, kCheckPrintSize});
  reply[3] = config.printSizeAnswer;
  // Byte 4 is deck 1 and byte 5 is deck 2. 0 means the deck can print the size and 1 means it
  // cannot.
  for (int deck = 1; deck <= 2; ++deck) {
    reply[3 + static_cast<size_t>(deck)] = CanPrintSize23(Reported(config, deck), first, second) ? 0 : 1;
  }
  return reply;
}

std::vector<uint8_t> MediaRemainReply23(const Printer23Config& config, uint8_t deckChar) {
  // The fourth byte stays zero: this reply does not echo the deck.
  std::vector<uint8_t> reply = Opened(kMediaRemainReply, {kQueryGroup, kMediaRemain, 0});
  const Deck23& deck = Reported(config, DeckOf(deckChar));
  // remainAfterAllJobs when it is set, otherwise the deck's paper remaining.
  PutBig16(reply.data() + 4, deck.remainAfterAllJobs.value_or(deck.paperRemain));
  return reply;
}

std::vector<uint8_t> ErrorHistoryReply23(const Printer23Config& config, uint8_t deckChar) {
  std::vector<uint8_t> reply = Opened(kHistoryReply, {kHistoryGroup, kErrorHistory, deckChar, kHistoryTag1, kHistoryTag2});
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto& history = Reported(config, DeckOf(deckChar)).errorHistory;
  // Each history byte becomes two uppercase hex digits from byte 6 onward, so 0x3A gives '3' and
  // 'A'.
  for (size_t i = 0; i < kHistoryBytes; ++i) {
    reply[6 + 2 * i] = static_cast<uint8_t>(kHex[history[i] >> 4]);
    reply[7 + 2 * i] = static_cast<uint8_t>(kHex[history[i] & 0x0F]);
  }
  return reply;
}

}  // namespace qx::sim
