// The Set sequence against the simulated printer.
#include "tool/adjustment_update.h"

#include <gtest/gtest.h>

#include <array>

#include "tool/tool_test_fixture.h"

namespace qx::testing {
namespace {

using tool::CUSBPrinterCtrl;

const Frame kTestModeOn = {0x1B, 0x76, 0x54, 0x45, 0x53, 0x54, 0x4F, 0x4E};
const Frame kEndTestMode = {0x1B, 0x6A, 0x52, 0x00};

// The write frame of item 2; in the cases below its last two bytes are the new value's two hex
// digits as characters, so -13 goes out as 'F','3' and 127 as '7','F'.
Frame WriteItem2(uint8_t h1, uint8_t h2) { return {0x1B, 0x6A, 0x30, 0x70, 0x31, 0x33, h1, h2}; }

class AdjustmentUpdateTest : public ToolPrinterTest {
 protected:
  void SetUp() override {
    ToolPrinterTest::SetUp();
    // Loads the reference values and step that UpdateAdjustValues reads from settings_.
    settings_.Init();
  }
  // With keepsWrites false, the tests expect the item read back to differ from the value written.
  std::shared_ptr<sim::Family23> AddR85With(std::array<int8_t, 3> items, bool keepsWrites = true) {
    sim::Printer23Config c;
    c.adjustment.items = items;
    c.adjustment.keepsWrites = keepsWrites;
    return AddR85(c);
  }
  int32_t Update(CUSBPrinterCtrl& link, int32_t checkedId) {
    message_ = 0;
    return tool::UpdateAdjustValues(&link, settings_, checkedId, &message_);
  }

  tool::CSettingIni settings_;
  int32_t message_ = 0;
};

TEST_F(AdjustmentUpdateTest, WritesOnlyTheChangedItemAndEndsTheTestMode) {
  const struct {
    const char* name;
    int32_t checkedId;
    std::array<int8_t, 3> before;
    std::array<int8_t, 3> after;
    std::vector<Frame> writes;  // the item writes, in order
  } cases[] = {
      {"choice 1 from 0", 1013, {0, 0, 0}, {0, 9, 0}, {WriteItem2('0', '9')}},
      {"choice 6 from -110 (clamped)", 1018, {0, -110, 0}, {0, -128, 0}, {WriteItem2('8', '0')}},
      {"choice 2 from 120 (clamped)", 1014, {0, 120, 0}, {0, 127, 0}, {WriteItem2('7', 'F')}},
      {"choice 9 leaves items 1 and 3", 1021, {5, 0, -3}, {5, -13, -3}, {WriteItem2('F', '3')}},
      {"no choice: nothing changes", 0, {1, 2, 3}, {1, 2, 3}, {}},
      {"already at its bound", 1014, {0, 127, 0}, {0, 127, 0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A serial made from each case's index keeps each case's device and frames apart; the device
    // is removed again at the end of the loop.
    const std::string serial = "R" + std::to_string(&c - cases);
    sim::Printer23Config config;
    config.adjustment.items = c.before;
    auto family = AddR85(config, serial);
    {
      // The link lives only in this block, so it is closed before what was sent is checked.
      CUSBPrinterCtrl link;
      ASSERT_TRUE(link.Open());
      message_ = 0;
      EXPECT_EQ(tool::UpdateAdjustValues(&link, settings_, c.checkedId, &message_), 1);
    }
    EXPECT_EQ(message_, tool::kMessageUpdated);
    EXPECT_EQ(family->config().adjustment.items, c.after);
    EXPECT_FALSE(family->config().adjustment.testMode);
    const auto sent = Sent(serial);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front(), kTestModeOn);
    EXPECT_EQ(sent.back(), kEndTestMode);
    std::vector<Frame> writes;
    for (const Frame& frame : sent) {
      // Only item writes are eight bytes long with 0x6A second: the test-mode frame's second byte
      // differs and the end frame has four bytes.
      if (frame.size() == 8 && frame[1] == 0x6A) writes.push_back(frame);
    }
    EXPECT_EQ(writes, c.writes);
    // Each write is read back: the first read, then one per write.
    EXPECT_EQ(family->record().adjustment.itemReads, 1 + c.writes.size());
    simulator().RemoveDevice(serial);
  }
}

TEST_F(AdjustmentUpdateTest, WorksThroughQorvaneAsWell) {
  auto family = AddR85With({0, 0, 0});
  // Built on noQormant_, the link is expected to open through the Qorvane back end.
  CUSBPrinterCtrl link(noQormant_);
  ASSERT_TRUE(link.Open());
  ASSERT_EQ(link.GetBackEnd(), CUSBPrinterCtrl::kBackEndQorvane);
  // Choice 10 reads row 1022 - 1012 = 10 of the targets, and item 2 is expected to go from 0 to
  // -9.
  EXPECT_EQ(Update(link, 1022), 1);
  EXPECT_EQ(family->config().adjustment.items, (std::array<int8_t, 3>{0, -9, 0}));
}

TEST_F(AdjustmentUpdateTest, AReadBackThatDiffersFailsAfterEndingTheTestMode) {
  auto family = AddR85With({0, 0, 0}, false);
  CUSBPrinterCtrl link;
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(Update(link, 1013), 0);
  EXPECT_EQ(message_, tool::kMessageFailed);
  // The first read-back that differs stops the sequence, so exactly one write reaches the printer.
  ASSERT_EQ(family->record().adjustment.writes.size(), 1u);
  EXPECT_EQ(Sent().back(), kEndTestMode);
  EXPECT_FALSE(family->config().adjustment.testMode);
}

TEST_F(AdjustmentUpdateTest, APrinterThatDoesNotAnswerFailsAndIsStillToldToEnd) {
  // A scripted printer given no answers makes the test-mode command fail, so only that command and
  // the end command go out.
  AddScriptedR85();
  CUSBPrinterCtrl link;
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(Update(link, 1013), 0);
  EXPECT_EQ(message_, tool::kMessageFailed);
  EXPECT_EQ(Sent(), (std::vector<Frame>{kTestModeOn, kEndTestMode}));
}

TEST_F(AdjustmentUpdateTest, AnUnreadableItemWritesNothing) {
  auto printer = AddScriptedR85();
  printer->AnswerNextWrite({0xE4, 0x44, 0x4F, 0x4E, 0x45});
  Frame items(56, 0);
  // The item reply the name calls unreadable, padded with zeros to 56 bytes, makes
  // ReadPositionValues fail before any write.
  const Frame head = {0xE4, 0x6A, 0x36, 0x34, 0x31, 0, 0, 0, '0', '0', 'Z', 'Z', '0', '0'};
  std::copy(head.begin(), head.end(), items.begin());
  printer->AnswerNextWrite(items);
  printer->AnswerNextWrite({0xE4, 0x44, 0x4F, 0x4E, 0x45});
  CUSBPrinterCtrl link;
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(Update(link, 1013), 0);
  EXPECT_EQ(message_, tool::kMessageFailed);
  // Test mode on, the item read and the end make three frames, with no write.
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_EQ(Sent().back(), kEndTestMode);
}

TEST_F(AdjustmentUpdateTest, AClosedLinkSendsNothing) {
  AddR85With({0, 0, 0});
  // The link is never opened: the sequence fails and sends no frame at all.
  CUSBPrinterCtrl link;
  EXPECT_EQ(Update(link, 1013), 0);
  EXPECT_EQ(message_, tool::kMessageFailed);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(AdjustmentUpdateTest, SetPositionValueChecksTheItemReadBack) {
  auto family = AddR85With({0, 0, 0});
  // Test mode is switched on in the simulator directly, since the SetPositionValueN calls are made
  // here without the sequence that turns it on.
  family->Update([](sim::Printer23Config& c) { c.adjustment.testMode = true; });
  CUSBPrinterCtrl link;
  ASSERT_TRUE(link.Open());
  EXPECT_TRUE(tool::SetPositionValue1(&link, -5));
  EXPECT_TRUE(tool::SetPositionValue3(&link, 100));
  EXPECT_EQ(family->config().adjustment.items, (std::array<int8_t, 3>{-5, 0, 100}));
  // A value no item can hold is written by its low 8 bits and so never reads back as itself.
  EXPECT_FALSE(tool::SetPositionValue2(&link, 200));
  family->Update([](sim::Printer23Config& c) { c.adjustment.keepsWrites = false; });
  // A printer that does not keep writes makes even an in-range value fail its read-back.
  EXPECT_FALSE(tool::SetPositionValue1(&link, 7));
}

}  // namespace
}  // namespace qx::testing
