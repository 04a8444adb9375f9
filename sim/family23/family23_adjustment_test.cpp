// The test-mode commands of the 23 family, pinned byte for byte.
#include <gtest/gtest.h>

#include "sim/family23/family23_test_host.h"

namespace qx::testing {
namespace {

using sim::Printer23Config;

// The frames are built from literal bytes rather than from the printer's constants, so a change to
// those constants shows up here.
const Bytes kTestModeOn = {0x1B, 0x76, 0x54, 0x45, 0x53, 0x54, 0x4F, 0x4E};
const Bytes kReadItems = {0x1B, 0x6A, 0x36, 0x34, 0x31, 0x00};
const Bytes kEndTestMode = {0x1B, 0x6A, 0x52, 0x00};
const Bytes kDone = {0xE4, 0x44, 0x4F, 0x4E, 0x45};

// A write frame: the five-byte head, the item selector ('2'..'4' for items 1..3) and two hex
// digits.
Bytes WriteItem(uint8_t selector, uint8_t h1, uint8_t h2) { return {0x1B, 0x6A, 0x30, 0x70, 0x31, selector, h1, h2}; }

// A 56-byte read answer: the five-byte head, three zero bytes, the six item digits from byte 8,
// then zeros to the end.
Bytes ItemsReply(std::initializer_list<uint8_t> digits) {
  Bytes reply(56, 0);
  const Bytes head = {0xE4, 0x6A, 0x36, 0x34, 0x31};
  std::copy(head.begin(), head.end(), reply.begin());
  std::copy(digits.begin(), digits.end(), reply.begin() + 8);
  return reply;
}

class Family23AdjustmentTest : public Family23Test {
 protected:
  sim::Adjustment23 State() const { return family_->config().adjustment; }
  sim::AdjustmentRecord23 Record() const { return family_->record().adjustment; }
};

// Items 10, -9 and -128 read as 0A, F7 and 80; the writes then store 127, 9 and -1, which read
// back as 7F, 09 and FF.
TEST_F(Family23AdjustmentTest, ReadsAndWritesTheItemsInTestMode) {
  Printer23Config c;
  c.adjustment.items = {10, -9, -128};
  AddPrinter23(c);

  EXPECT_EQ(Ask(kTestModeOn, 64), kDone);
  EXPECT_TRUE(State().testMode);
  EXPECT_EQ(Ask(kReadItems, 64), ItemsReply({'0', 'A', 'F', '7', '8', '0'}));

  EXPECT_EQ(Ask(WriteItem('2', '7', 'F'), 64), kDone);  // item 1 = 127
  EXPECT_EQ(Ask(WriteItem('3', '0', '9'), 64), kDone);  // item 2 = 9
  EXPECT_EQ(Ask(WriteItem('4', 'F', 'F'), 64), kDone);  // item 3 = -1
  EXPECT_EQ(Ask(kReadItems, 64), ItemsReply({'7', 'F', '0', '9', 'F', 'F'}));
  EXPECT_EQ(State().items, (std::array<int8_t, 3>{127, 9, -1}));

  EXPECT_EQ(Ask(kEndTestMode, 64), kDone);
  EXPECT_FALSE(State().testMode);
  const sim::AdjustmentRecord23 r = Record();
  EXPECT_EQ(r.testModeOns, 1u);
  EXPECT_EQ(r.testModeEnds, 1u);
  EXPECT_EQ(r.itemReads, 2u);
  // Only three writes were made, so the record holds all of them in order; index 1 is the write to
  // item 2.
  ASSERT_EQ(r.writes.size(), 3u);
  EXPECT_EQ(r.writes[1].item, 2);
  EXPECT_EQ(r.writes[1].value, 9);
  EXPECT_EQ(r.refused, 0u);
  EXPECT_EQ(family_->record().ignoredTransfers, 0u);
}

// Test mode is never turned on, so the read and the write are both refused and unanswered, and
// neither the items nor the write record change.
TEST_F(Family23AdjustmentTest, OutsideTestModeTheItemsAreNotAnswered) {
  AddPrinter23(Printer23Config{});
  EXPECT_FALSE(Ask(kReadItems, 64, kSilenceMs).has_value());
  EXPECT_FALSE(Ask(WriteItem('3', '0', '9'), 64, kSilenceMs).has_value());
  // Ending a test mode that is not on is still acknowledged.
  EXPECT_EQ(Ask(kEndTestMode, 64), kDone);
  EXPECT_EQ(State().items, (std::array<int8_t, 3>{0, 0, 0}));
  EXPECT_EQ(Record().refused, 2u);
  EXPECT_TRUE(Record().writes.empty());
}

TEST_F(Family23AdjustmentTest, MalformedFramesAreNotAnswered) {
  AddPrinter23(Printer23Config{});
  ASSERT_EQ(Ask(kTestModeOn, 64), kDone);
  const Bytes malformed[] = {
      WriteItem('3', '0', 'g'),                          // not a hexadecimal digit
      WriteItem('3', 'a', '0'),                          // lower case
      WriteItem('5', '0', '0'),                          // no fourth item
      WriteItem('1', '0', '0'),                          // nor an item 0
      {0x1B, 0x6A, 0x30, 0x70, 0x31, 0x33, 0x30},        // a digit short
      {0x1B, 0x6A, 0x36, 0x34, 0x31},                    // the read without its zero byte
      {0x1B, 0x76, 0x54, 0x45, 0x53, 0x54, 0x4F, 0x46},  // TESTOF
  };
  // Every frame belongs to the test-mode groups, so each one is refused and counted here rather
  // than passed on to the family.
  for (const Bytes& frame : malformed) EXPECT_FALSE(Ask(frame, 64, kSilenceMs).has_value());
  EXPECT_EQ(Record().refused, std::size(malformed));
  EXPECT_EQ(State().items, (std::array<int8_t, 3>{0, 0, 0}));
  // No malformed frame changed the mode, not even the misspelt test-mode-on.
  EXPECT_TRUE(State().testMode);
}

// With keepsWrites false, the write is acknowledged and recorded, yet item 2 still reads back as
// 05.
TEST_F(Family23AdjustmentTest, APrinterThatKeepsItsOldValueStillAcknowledges) {
  Printer23Config c;
  c.adjustment.items = {0, 5, 0};
  c.adjustment.keepsWrites = false;
  AddPrinter23(c);
  ASSERT_EQ(Ask(kTestModeOn, 64), kDone);
  EXPECT_EQ(Ask(WriteItem('3', '0', '9'), 64), kDone);
  EXPECT_EQ(Ask(kReadItems, 64), ItemsReply({'0', '0', '0', '5', '0', '0'}));
  ASSERT_EQ(Record().writes.size(), 1u);
}

// Test mode does not take over the transfers: the family still answers the information request.
TEST_F(Family23AdjustmentTest, TheFamilysOtherCommandsStillWork) {
  AddPrinter23(35);
  ASSERT_EQ(Ask(kTestModeOn, 64), kDone);
  const Bytes info = Info('1');
  ASSERT_EQ(info.size(), 192u);
  EXPECT_EQ(Slice(info, 0, 4), (Bytes{0xE4, 0x56, 0x32, '1'}));
}

}  // namespace
}  // namespace qx::testing
