/*
 * Checks the PrinterInfoBlock23 getters against a block built by hand. The fixture zeroes the
 * block and then writes each deck's fields at their offsets, with values that differ by deck
 * number, so a getter that reads the wrong deck or the wrong offset gives a wrong value. Further
 * tests set single bytes of the common area, the copies and the status areas, and then check
 * refusals, conversions and the bytes that must not be read or written.
 */
#include "link/family23/printer_info_block23.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qx::testing {
namespace {

using printctl::PrinterInfoBlock23;

// A block with different values in the two decks' fields, written byte by byte at their offsets.
class InfoBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Zeroing first makes every byte that a test does not set read as 0, which IsDualDeck and
    // IsStatusClear depend on.
    std::memset(&block, 0, sizeof(block));
    for (size_t deck : {PrinterInfoBlock23::kDeck1Offset, PrinterInfoBlock23::kDeck2Offset}) {
      // k is 1 for deck 1 and 2 for deck 2 and is added to every value, so the two decks never
      // hold equal values.
      const uint8_t k = deck == PrinterInfoBlock23::kDeck1Offset ? 1 : 2;
      uint8_t* d = block.bytes + deck;
      d[15] = 0x10 + k;                     // ink skip
      d[17] = 0x20 + k;                     // media type
      d[18] = 0x30 + k;                     // media size
      d[22] = k;                            // paper remain, high byte
      d[23] = 0x2C;
      // BCD 01 23 45 6k decodes to 123456k, so deck 1 reads 1234561.
      const uint8_t total[] = {0x01, 0x23, 0x45, static_cast<uint8_t>(0x60 + k)};  // 0123456k
      std::memcpy(d + 26, total, 4);
      // BCD 99 99 99 9k decodes to 99999990 + k, the largest kind of value eight digits hold.
      const uint8_t second[] = {0x99, 0x99, 0x99, static_cast<uint8_t>(0x90 + k)};  // 9999999k
      std::memcpy(d + 9, second, 4);
    }
  }
  PrinterInfoBlock23 block;
};

TEST_F(InfoBlockTest, DeckGettersReadDeckTwoForTwoAndDeckOneOtherwise) {
  // 0, 1, 3 and -1 must all read deck 1, and only 2 reads deck 2.
  for (int n : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE(n);
    const uint8_t k = n == 2 ? 2 : 1;
    EXPECT_EQ(0x10 + k, printctl::GetInkSkipState(block, n));
    EXPECT_EQ(0x20 + k, printctl::GetDeckMediaType(block, n));
    EXPECT_EQ(0x30 + k, printctl::GetDeckMediaSize(block, n));
    EXPECT_EQ(k * 256 + 0x2C, printctl::GetDeckPaperRemain(block, n));
    EXPECT_EQ(1234560u + k, printctl::GetDeckPrintCount(block, 1, n));
    // Kinds 0 and 2 both fall through to the second counter at offset 9.
    EXPECT_EQ(99999990u + k, printctl::GetDeckPrintCount(block, 0, n));
    EXPECT_EQ(99999990u + k, printctl::GetDeckPrintCount(block, 2, n));
  }
}

TEST_F(InfoBlockTest, DualDeckMarkIsExactly0x80) {
  EXPECT_FALSE(printctl::IsDualDeck(block));
  block.bytes[30] = 0x80;
  EXPECT_TRUE(printctl::IsDualDeck(block));
  // Another bit set next to 0x80 no longer counts as the mark.
  block.bytes[30] = 0x81;
  EXPECT_FALSE(printctl::IsDualDeck(block));
}

TEST_F(InfoBlockTest, InfoExtraIsThreeBytesFrom34) {
  block.bytes[34] = 0xA1;
  block.bytes[35] = 0xB2;
  block.bytes[36] = 0xC3;
  // Byte 37 is set so that a copy of more than three bytes would show up in out[3].
  block.bytes[37] = 0xD4;
  uint8_t out[4] = {0, 0, 0, 0xEE};
  // A size of 2 is refused before any byte is copied, so out[0] keeps its 0.
  EXPECT_FALSE(printctl::GetInfoExtra(block, out, 2));
  EXPECT_EQ(0, out[0]);
  EXPECT_TRUE(printctl::GetInfoExtra(block, out, 3));
  EXPECT_EQ(0xA1, out[0]);
  EXPECT_EQ(0xB2, out[1]);
  EXPECT_EQ(0xC3, out[2]);
  // out[3] keeps 0xEE, so exactly three bytes were copied.
  EXPECT_EQ(0xEE, out[3]);
  EXPECT_FALSE(printctl::GetInfoExtra(block, nullptr, 3));
}

TEST_F(InfoBlockTest, SerialNumberIsSixWideCharactersAsSingleBytes) {
  // U+00E9 fits a single byte and U+20AC does not, so the last character must come out as '?'.
  const char16_t serial[] = u"5A12\u00E9\u20AC";  // a Latin-1 letter and one no single byte holds
  for (int i = 0; i < 6; ++i) {
    // Each unit is written low byte first, the order GetSerialNumber reads.
    block.bytes[49 + 2 * i] = static_cast<uint8_t>(serial[i]);
    block.bytes[50 + 2 * i] = static_cast<uint8_t>(serial[i] >> 8);
  }
  // A read past the six units would pick up this 'X'.
  block.bytes[61] = 'X';  // the first version text follows directly
  char out[7] = "......";
  // A size of 5 is refused and the buffer keeps its dots.
  EXPECT_FALSE(printctl::GetSerialNumber(block, out, 5));
  EXPECT_EQ(std::string("......"), out);
  EXPECT_TRUE(printctl::GetSerialNumber(block, out, 6));
  // Only six characters are compared, because no terminator is written.
  EXPECT_EQ(std::string("5A12\xE9?"), std::string(out, 6));
}

TEST_F(InfoBlockTest, VersionEntriesAreSixCharactersAndABigEndianNumber) {
  for (int i = 0; i < 7; ++i) {
    uint8_t* entry = block.bytes + 61 + 8 * i;
    // Texts "FW-100" to "FW-106" are six characters each, copied without their terminator.
    std::memcpy(entry, ("FW-" + std::to_string(100 + i)).c_str(), 6);
    entry[6] = static_cast<uint8_t>(i);
    // Byte 6 is the high byte and byte 7 the low byte, so entry i reads i * 256 + 0x80.
    entry[7] = 0x80;
  }
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    char text[6];
    uint16_t number = 0;
    ASSERT_TRUE(printctl::GetVersionInfo(block, i, text, &number));
    EXPECT_EQ("FW-" + std::to_string(100 + i), std::string(text, 6));
    EXPECT_EQ(i * 256 + 0x80, number);
  }
  char text[6] = {};
  uint16_t number = 0x1111;
  // Indices 7 and -1 fall outside 0..6 and must leave `number` at 0x1111.
  EXPECT_FALSE(printctl::GetVersionInfo(block, 7, text, &number));
  EXPECT_FALSE(printctl::GetVersionInfo(block, -1, text, &number));
  EXPECT_EQ(0x1111, number);
}

TEST_F(InfoBlockTest, BusyMarkAndClearStatusLookAtTheCopies) {
  EXPECT_FALSE(printctl::IsInfoBusy(block.Copy()));
  // Byte 254 is copy[1], the byte IsInfoBusy looks at.
  block.bytes[254] = '@';
  EXPECT_TRUE(printctl::IsInfoBusy(block.Copy()));
  // The mark at copy[0] does not count once copy[1] no longer holds it.
  block.bytes[253] = '@';
  block.bytes[254] = 'A';
  EXPECT_FALSE(printctl::IsInfoBusy(block.Copy()));

  EXPECT_TRUE(printctl::IsStatusClear(block.Deck1Status()));
  // Status byte 2 holds warnings, which do not make a deck unclear.
  block.bytes[PrinterInfoBlock23::kDeck1StatusOffset + 2] = 0x40;  // a warning does not count
  EXPECT_TRUE(printctl::IsStatusClear(block.Deck1Status()));
  // Each of the other five bytes on its own makes the status unclear.
  for (int i : {0, 1, 3, 4, 5}) {
    SCOPED_TRACE(i);
    block.bytes[PrinterInfoBlock23::kDeck2StatusOffset + i] = 1;
    EXPECT_FALSE(printctl::IsStatusClear(block.Deck2Status()));
    block.bytes[PrinterInfoBlock23::kDeck2StatusOffset + i] = 0;
  }
  EXPECT_TRUE(printctl::IsStatusClear(block.Deck2Status()));
}

}  // namespace
}  // namespace qx::testing
