// The R85 and 41 lines' printer behaviour: the pre-heat taken only by a deck that reports nothing, the
// decks' ink-skip states and the sheets left after all jobs as the replies carry them.
#include <gtest/gtest.h>

#include <array>

#include "sim/family23/family23_test_host.h"

namespace qx::testing {
namespace {

using sim::Printer23Config;
using Status = std::array<uint8_t, 6>;

class Family23R85Test : public Family23Test {};

TEST_F(Family23R85Test, APreHeatIsTakenOnlyByADeckThatReportsNothing) {
  constexpr Status kClear{};
  constexpr Status kWarning{0, 0, 0x80, 0, 0, 0};
  constexpr Status kPrinting{0x30, 0, 0, 0, 0, 0};
  constexpr Status kInError{0, 0, 0, 0x08, 0x07, 0};
  struct Case {
    int printerId;
    Status deck1, deck2;
    uint8_t deckChar;
    bool taken;
  };
  // For printer 36, '0' is taken while one deck prints and the other is clear, and refused when
  // one prints and the other is in error. Printer 35 refuses '2' even with both decks clear, so it
  // reports no second deck.
  const Case cases[] = {
      {36, kClear, kClear, '1', true},       {36, kPrinting, kClear, '1', false},  {36, kWarning, kClear, '1', true},
      {36, kClear, kInError, '2', false},    {36, kInError, kClear, '2', true},    {36, kPrinting, kClear, '0', true},
      {36, kClear, kPrinting, '0', true},    {36, kPrinting, kInError, '0', false},
      {35, kPrinting, kClear, '0', false},   {35, kClear, kClear, '2', false},     {2300, kClear, kClear, '0', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.printerId << " deck " << c.deckChar);
    // The case's index makes each printer's serial distinct.
    AddPrinter23(c.printerId, "R85" + std::to_string(&c - cases));
    family_->SetDeckStatus(1, c.deck1);
    family_->SetDeckStatus(2, c.deck2);
    // The command is acknowledged with kOk even when the pre-heat is refused. The refusal shows
    // only in the record.
    EXPECT_EQ(Send({0x1B, 0x45, 0x48, c.deckChar}), wire::kOk);
    const auto r = family_->record();
    // preHeats lists the deck characters that were taken, and refusedPreHeats counts the refusals.
    EXPECT_EQ(c.taken ? Bytes{c.deckChar} : Bytes{}, r.preHeats);
    EXPECT_EQ(c.taken ? 0u : 1u, r.refusedPreHeats);
  }
}

TEST_F(Family23R85Test, InkSkipStatesAndSheetsLeftAreReportedPerDeck) {
  AddPrinter23(2141);
  family_->Update([](Printer23Config& c) {
    c.deck(1).inkSkipState = 1;
    c.deck(2).inkSkipState = 2;
    // 0xFFFF and 32768 check the full big-endian 16 bits: 32768 comes back as 0x80 0x00.
    c.deck(1).remainAfterAllJobs = 0xFFFF;
    c.deck(2).remainAfterAllJobs = 32768;
  });
  const Bytes info = Info('0');
  ASSERT_EQ(info.size(), 256u);
  // The reply for '0' carries two 64-byte deck blocks, at 128 and 192, each with its ink-skip
  // state at offset 15.
  EXPECT_EQ(1, info[128 + 15]);
  EXPECT_EQ(2, info[192 + 15]);
  EXPECT_EQ(Ask({0x1B, 0x56, 0x34, '1'}, 6), (Bytes{0xE4, 0x56, 0x34, 0x00, 0xFF, 0xFF}));
  EXPECT_EQ(Ask({0x1B, 0x56, 0x34, '2'}, 6), (Bytes{0xE4, 0x56, 0x34, 0x00, 0x80, 0x00}));
  // Zero is a set value, not an absent one, so it is reported instead of falling back to
  // paperRemain.
  family_->Update([](Printer23Config& c) { c.deck(1).remainAfterAllJobs = 0; });
  EXPECT_EQ(Ask({0x1B, 0x56, 0x34, '1'}, 6), (Bytes{0xE4, 0x56, 0x34, 0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace qx::testing
