// The information reply of the 23 family: its layout for decks 0, 1 and 2, single and dual-deck
// units, and the fields the host reads from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "sim/family23/family23_test_host.h"

namespace qx::testing {
namespace {

using sim::Deck23;
using sim::Printer23Config;

// Reply byte of common-block byte b (the host's block keeps byte 0 for itself).
constexpr size_t Common(size_t b) { return b + 3; }
// Reply offsets of the two deck blocks: 4 head bytes plus the 124-byte common block give 128, and
// the second block follows 64 bytes later.
constexpr size_t kFirstDeck = 128, kSecondDeck = 192;

// Every field depends on the seed, so decks built from different seeds differ byte for byte; seed
// 1 gives paperRemain 0x0123.
Deck23 SampleDeck(uint8_t seed) {
  Deck23 d;
  d.status = {0x30, 0x00, 0x40, seed, 0x07, 0x0F};
  d.inkSkipState = static_cast<uint8_t>(seed + 1);
  d.mediaType = static_cast<uint8_t>(seed + 2);
  d.mediaSize = static_cast<uint8_t>(seed + 3);
  d.paperRemain = static_cast<uint16_t>(0x0100 * seed + 0x23);
  d.totalPrintCount = 12345678;
  d.totalPrintCount2 = 87654321;
  return d;
}

// The deck block a host expects for `d`, spelled out byte by byte.
Bytes ExpectedDeckBlock(const Deck23& d) {
  Bytes b(64, 0);
  for (size_t i = 0; i < 6; ++i) b[i] = d.status[i];
  // These are hard-coded BCD digits of 87654321 here and of 12345678 at 26..29, so the block
  // matches only decks whose counters SampleDeck set.
  b[9] = 0x87, b[10] = 0x65, b[11] = 0x43, b[12] = 0x21;
  b[15] = d.inkSkipState;
  b[17] = d.mediaType;
  b[18] = d.mediaSize;
  // The paper count goes high byte first: 0x0123 puts 0x01 at byte 22 and 0x23 at byte 23.
  b[22] = static_cast<uint8_t>(d.paperRemain >> 8), b[23] = static_cast<uint8_t>(d.paperRemain);
  b[26] = 0x12, b[27] = 0x34, b[28] = 0x56, b[29] = 0x78;
  return b;
}

class Family23InfoTest : public Family23Test {};

TEST_F(Family23InfoTest, WholeReplyOfADualUnitForBothDecks) {
  Printer23Config c = *Printer23Config::ForPrinterId(2131);
  c.serial = "QX7788";
  // The texts run "AB12C0".."AB12C6", each six characters long, so no padding is involved.
  for (size_t i = 0; i < 7; ++i) c.versions[i] = {"AB12C" + std::to_string(i), static_cast<uint16_t>(0x1200 + i)};
  c.sleepTime = 30;
  c.iSerial = 0x80;
  c.initialSettingP = 0x00;
  c.infoExtra = {0x11, 0x22, 0x33};
  c.decks = {SampleDeck(1), SampleDeck(2)};
  AddPrinter23(c);

  Bytes expected(256, 0);
  expected[0] = 0xE4, expected[1] = 0x56, expected[2] = 0x32, expected[3] = '0';
  // Each common-block field sits three bytes later in the reply. The model character at block byte
  // 3 is reply byte 6, sleep time 23 is 26, the dual mark 30 is 33, and the extra bytes 34..36 are
  // 37..39.
  expected[6] = 'P';
  expected[26] = 30;    // sleep time
  expected[27] = 0x80;  // serial switch
  expected[28] = 0x00;
  expected[33] = 0x80;  // dual-deck unit
  expected[37] = 0x11, expected[38] = 0x22, expected[39] = 0x33;
  const std::string serial = "QX7788";
  // The serial starts at block byte 49, reply byte 52, in UTF-16 low byte first. Each character
  // therefore takes an even byte and the odd bytes stay zero.
  for (size_t i = 0; i < 6; ++i) expected[52 + 2 * i] = static_cast<uint8_t>(serial[i]);
  for (size_t i = 0; i < 7; ++i) {
    const std::string text = "AB12C" + std::to_string(i);
    for (size_t k = 0; k < 6; ++k) expected[64 + 8 * i + k] = static_cast<uint8_t>(text[k]);
    // Version entry i starts at reply byte 64 + 8i: six text bytes, then the number high byte
    // first, here 0x12 and i.
    expected[70 + 8 * i] = 0x12, expected[71 + 8 * i] = static_cast<uint8_t>(i);
  }
  const Bytes deck1 = ExpectedDeckBlock(c.decks[0]), deck2 = ExpectedDeckBlock(c.decks[1]);
  std::copy(deck1.begin(), deck1.end(), expected.begin() + kFirstDeck);
  std::copy(deck2.begin(), deck2.end(), expected.begin() + kSecondDeck);

  EXPECT_EQ(Info('0'), expected);
}

TEST_F(Family23InfoTest, OneDeckRepliesCarryThatDeckAfterTheCommonBlock) {
  Printer23Config c = *Printer23Config::ForPrinterId(36);
  c.decks = {SampleDeck(1), SampleDeck(2)};
  AddPrinter23(c);
  const Bytes both = Info('0');
  ASSERT_EQ(both.size(), 256u);
  for (uint8_t deckChar : {'1', '2'}) {
    SCOPED_TRACE(deckChar);
    const Bytes one = Info(deckChar);
    // A one-deck reply is 4 head bytes, the 124-byte common block and a single 64-byte deck block,
    // 192 in all.
    ASSERT_EQ(one.size(), 192u);
    EXPECT_EQ(Slice(one, 0, 4), (Bytes{0xE4, 0x56, 0x32, deckChar}));
    EXPECT_EQ(Slice(one, 4, 124), Slice(both, 4, 124));
    // The requested deck's block sits where the first deck block sits in the two-deck reply;
    // deckChar - '0' picks deck 1 or 2.
    EXPECT_EQ(Slice(one, kFirstDeck, 64), ExpectedDeckBlock(c.deck(deckChar - '0')));
  }
}

TEST_F(Family23InfoTest, ModelCharacterAndDualMarkOfEveryUnit) {
  struct Case {
    int printerId;
    char model;
    bool dual;
    uint16_t productId;
  } cases[] = {
      {31, '_', false, 0x2100},   {32, '_', true, 0x2100},    {2100, '^', false, 0x2100},
      {2101, '^', true, 0x2100},  {2120, 'V', false, 0x2100}, {2121, 'V', true, 0x2100},
      {2130, 'P', false, 0x2100}, {2131, 'P', true, 0x2100},  {35, '_', false, 0x2140},
      {36, '_', true, 0x2140},    {2140, '^', false, 0x2140}, {2141, '^', true, 0x2140},
      {44, '_', false, 0x2300},   {2300, '^', false, 0x2300},
  };
  // For each unit, checks the model character at reply byte 6 and the dual mark at 33. It also
  // checks that the hardware id contains "PID_" followed by the line's product id as four
  // uppercase hex digits.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.printerId);
    const std::string serial = "U" + std::to_string(k.printerId);
    AddPrinter23(k.printerId, serial);
    const Bytes info = Info('0');
    ASSERT_EQ(info.size(), 256u);
    EXPECT_EQ(info[6], static_cast<uint8_t>(k.model));
    EXPECT_EQ(info[33], k.dual ? 0x80 : 0x00);
    char pid[8];
    std::snprintf(pid, sizeof pid, "%04X", k.productId);
    EXPECT_NE(function_->hardwareId().find(std::string("PID_") + pid), std::string::npos) << function_->hardwareId();
  }
  // Ids next to those in the table belong to no unit.
  for (int notAUnit : {33, 34, 2102, 2143, 37, 45, 2301}) {
    EXPECT_FALSE(Printer23Config::ForPrinterId(notAUnit).has_value()) << notAUnit;
  }
}

TEST_F(Family23InfoTest, SerialComesFromTheDeviceUnlessConfigured) {
  AddPrinter23(2140, "7K0042");
  Bytes info = Info('0');
  // The device serial in UTF-16, low byte first.
  const Bytes device = {'7', 0, 'K', 0, '0', 0, '0', 0, '4', 0, '2', 0};
  EXPECT_EQ(Slice(info, 52, 12), device);

  family_->Update([](Printer23Config& c) { c.serial = "AB"; });
  info = Info('0');
  // A configured serial shorter than six characters is followed by zero characters.
  EXPECT_EQ(Slice(info, 52, 12), (Bytes{'A', 0, 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(info[64], 'V');  // the versions behind it are untouched
}

TEST_F(Family23InfoTest, CountersAreEightBcdDigits) {
  struct Case {
    uint32_t value;
    Bytes bcd;
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {7, {0, 0, 0, 0x07}},
      {10203, {0, 0x01, 0x02, 0x03}},
      {99999999, {0x99, 0x99, 0x99, 0x99}},
      {123456789, {0x23, 0x45, 0x67, 0x89}},  // the counter's ninth digit is lost
  };
  // Each case writes both counters of deck 1; the deck-1 reply carries them at deck-block bytes 26
  // and 9.
  AddPrinter23(2100);
  // For 123456789, Bcd8 takes the pairs 89, 67, 45 and 23 before its loop ends, so the leading 1
  // never reaches a byte.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    family_->Update([&](Printer23Config& c) {
      c.deck(1).totalPrintCount = k.value;
      c.deck(1).totalPrintCount2 = k.value;
    });
    const Bytes info = Info('1');
    EXPECT_EQ(Slice(info, kFirstDeck + 26, 4), k.bcd);
    EXPECT_EQ(Slice(info, kFirstDeck + 9, 4), k.bcd);
  }
}

TEST_F(Family23InfoTest, SingleDeckUnitReportsNoSecondDeck) {
  // 2140 is a single-deck unit, so its second deck's sample values never reach a reply.
  Printer23Config c = *Printer23Config::ForPrinterId(2140);
  c.decks = {SampleDeck(1), SampleDeck(2)};
  AddPrinter23(c);
  const Bytes both = Info('0');
  EXPECT_EQ(Slice(both, kFirstDeck, 64), ExpectedDeckBlock(c.decks[0]));
  EXPECT_EQ(Slice(both, kSecondDeck, 64), Bytes(64, 0));
  // Asking for deck 2 of this unit still yields a deck block, all of it zero.
  EXPECT_EQ(Slice(Info('2'), kFirstDeck, 64), Bytes(64, 0));
}

TEST_F(Family23InfoTest, ShortVersionTextsArePaddedWithBlanks) {
  // This is a default configuration. Entry 3 starts at reply byte 64 + 3*8 = 88, and "V2" gets
  // four blanks before 0xBEEF, high byte first.
  Printer23Config c;
  c.versions[3] = {"V2", 0xBEEF};
  AddPrinter23(c);
  const Bytes info = Info('0');
  EXPECT_EQ(Slice(info, 64 + 24, 8), (Bytes{'V', '2', ' ', ' ', ' ', ' ', 0xBE, 0xEF}));
}

}  // namespace
}  // namespace qx::testing
