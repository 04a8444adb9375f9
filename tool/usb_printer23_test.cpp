// The tool's commands byte for byte against the simulated printer, and the replies they refuse.
#include "tool/usb_printer23.h"

#include <gtest/gtest.h>

#include <functional>

#include "tool/link_errors.h"
#include "tool/tool_test_fixture.h"

namespace qx::testing {
namespace {

using tool::CUSBPrinter23;
using tool::CUSBPrinterCtrl;

// The reply that the test-mode commands accept; AnswerNextWrite hands it to the scripted printer.
const Frame kDone = {0xE4, 0x44, 0x4F, 0x4E, 0x45};
// The frame ReadPositionValues sends, as it appears in the list of sent frames.
const Frame kReadItems = {0x1B, 0x6A, 0x36, 0x34, 0x31, 0x00};

// A 56-byte position reply: the five-byte head, three zero bytes, then the given characters from
// byte 8 on; "0AF780" gives the items 10, -9 and -128.
Frame PositionReply(const std::string& digits) {
  Frame reply(56, 0);
  const Frame head = {0xE4, 0x6A, 0x36, 0x34, 0x31};
  std::copy(head.begin(), head.end(), reply.begin());
  std::copy(digits.begin(), digits.end(), reply.begin() + 8);
  return reply;
}

// Each test gets its own link and printer object, and the link opens only through OpenLink.
class UsbPrinter23Test : public ToolPrinterTest {
 protected:
  // Records a fatal failure when the link cannot open.
  void OpenLink() { ASSERT_TRUE(link_.Open()); }
  CUSBPrinterCtrl link_;
  CUSBPrinter23 printer_;
};

TEST_F(UsbPrinter23Test, TheItemWritesCarryTheValuesLow8BitsAsUpperCaseHex) {
  sim::Printer23Config c;
  c.adjustment.testMode = true;
  auto family = AddR85(c);
  OpenLink();
  // Each case names the item (1..3), the value written, the exact frame expected, and what the
  // simulated printer then holds as a signed byte.
  const struct {
    int item;
    int32_t value;
    Frame frame;
    int8_t stored;
  } cases[] = {
      {2, -9, {0x1B, 0x6A, 0x30, 0x70, 0x31, 0x33, 0x46, 0x37}, -9},
      {1, 127, {0x1B, 0x6A, 0x30, 0x70, 0x31, 0x32, 0x37, 0x46}, 127},
      {3, -128, {0x1B, 0x6A, 0x30, 0x70, 0x31, 0x34, 0x38, 0x30}, -128},
      {1, 10, {0x1B, 0x6A, 0x30, 0x70, 0x31, 0x32, 0x30, 0x41}, 10},
      {3, 0, {0x1B, 0x6A, 0x30, 0x70, 0x31, 0x34, 0x30, 0x30}, 0},
      {2, 300, {0x1B, 0x6A, 0x30, 0x70, 0x31, 0x33, 0x32, 0x43}, 44},  // only the low 8 bits
  };
  // Indexed by the item minus one, so item 2 calls WritePositionValue2.
  const std::function<bool(int32_t)> write[] = {
      [&](int32_t v) { return printer_.WritePositionValue1(&link_, v); },
      [&](int32_t v) { return printer_.WritePositionValue2(&link_, v); },
      [&](int32_t v) { return printer_.WritePositionValue3(&link_, v); },
  };
  // The value 300 is 0x12C: only 0x2C goes out, and the printer stores 44.
  for (const auto& c : cases) {
    EXPECT_TRUE(write[c.item - 1](c.value)) << c.value;
    // Checked before back(), which must not be called on an empty vector.
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back(), c.frame) << c.value;
    // Reads the simulated printer's state, which shows the printer took the frame and not just
    // that the frame went out.
    EXPECT_EQ(family->config().adjustment.items[static_cast<size_t>(c.item - 1)], c.stored) << c.value;
  }
}

TEST_F(UsbPrinter23Test, TheTestModeCommandsAgainstThePrinter) {
  sim::Printer23Config c;
  // The read must return these values: one positive, one negative and the lowest signed byte.
  c.adjustment.items = {10, -9, -128};
  auto family = AddR85(c);
  OpenLink();
  int8_t v1 = 0, v2 = 0, v3 = 0;
  ASSERT_TRUE(printer_.TestModeOn(&link_));
  EXPECT_TRUE(family->config().adjustment.testMode);
  ASSERT_TRUE(printer_.ReadPositionValues(&link_, &v1, &v2, &v3));
  EXPECT_EQ(v1, 10);
  EXPECT_EQ(v2, -9);
  EXPECT_EQ(v3, -128);
  ASSERT_TRUE(printer_.FinishAdjustment(&link_));
  EXPECT_FALSE(family->config().adjustment.testMode);
  // The three frames in order are test mode on, the item read and the finish; nothing else was
  // sent.
  EXPECT_EQ(Sent(), (std::vector<Frame>{{0x1B, 0x76, 0x54, 0x45, 0x53, 0x54, 0x4F, 0x4E}, kReadItems,
                                        {0x1B, 0x6A, 0x52, 0x00}}));
}

// Each case answers the next write with a crafted reply and reads with a fresh object, so no
// earlier error carries over.
TEST_F(UsbPrinter23Test, PositionRepliesItRefuses) {
  auto printer = AddScriptedR85();
  OpenLink();
  // The zero-byte case builds its string with an explicit length of 6, because a plain literal
  // would end at the zero.
  const struct {
    const char* name;
    Frame reply;
    bool accepted;
  } cases[] = {
      {"upper-case digits", PositionReply("0AF780"), true},
      {"lower-case digits", PositionReply("0af780"), true},
      {"a letter past F", PositionReply("0AG780"), false},
      {"a blank", PositionReply("0A F780"), false},
      {"a sign", PositionReply("-9F780"), false},
      {"a zero byte", PositionReply(std::string("0A\0" "780", 6)), false},
      {"another reply mark", [] { Frame r = PositionReply("0AF780"); r[0] = 0x1B; return r; }(), false},
      {"another item selector", [] { Frame r = PositionReply("0AF780"); r[4] = '2'; return r; }(), false},
  };
  for (const auto& c : cases) {
    printer->AnswerNextWrite(c.reply);
    int8_t v1 = 1, v2 = 2, v3 = 3;
    CUSBPrinter23 fresh;
    EXPECT_EQ(fresh.ReadPositionValues(&link_, &v1, &v2, &v3), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(v1, 10) << c.name;
      EXPECT_EQ(v2, -9) << c.name;
      EXPECT_EQ(v3, -128) << c.name;
    } else {
      EXPECT_EQ(fresh.GetLastError(), tool::kErrorSomething) << c.name;
      // A refused reply leaves the outputs at their starting values.
      EXPECT_EQ(v1, 1) << c.name;
      EXPECT_EQ(v3, 3) << c.name;
    }
  }
}

// One reply differs from DONE in its last byte and another starts with ESC instead of the reply
// mark; both fail with kErrorSomething, and a real DONE afterwards still succeeds.
TEST_F(UsbPrinter23Test, ADoneThatIsNotDoneIsError1) {
  auto printer = AddScriptedR85();
  OpenLink();
  printer->AnswerNextWrite({0xE4, 0x44, 0x4F, 0x4E, 0x46});
  EXPECT_FALSE(printer_.TestModeOn(&link_));
  EXPECT_EQ(printer_.GetLastError(), tool::kErrorSomething);
  printer->AnswerNextWrite({0x1B, 0x44, 0x4F, 0x4E, 0x45});
  EXPECT_FALSE(printer_.FinishAdjustment(&link_));
  EXPECT_EQ(printer_.GetLastError(), tool::kErrorSomething);
  printer->AnswerNextWrite(kDone);
  EXPECT_TRUE(printer_.FinishAdjustment(&link_));
}

TEST_F(UsbPrinter23Test, CommandsNeedTheWriteAndReadHandles) {
  // The printer is set up, but the link stays closed, so every command fails before sending.
  AddR85();
  // Not open: nothing goes out.
  tool::PrinterInfoBlock23 block{};
  int8_t v = 0;
  EXPECT_FALSE(printer_.TestModeOn(&link_));
  EXPECT_EQ(printer_.GetLastError(), tool::kErrorSomething);
  EXPECT_FALSE(printer_.ReadPositionValues(&link_, &v, &v, &v));
  EXPECT_FALSE(printer_.WritePositionValue2(&link_, 1));
  // The deck is valid and the block is not null, so only the closed link makes this fail.
  EXPECT_FALSE(printer_.GetPrinterInfo(&link_, 1, &block));
  EXPECT_EQ(printer_.GetLastError(), tool::kErrorSomething);
  EXPECT_FALSE(printer_.WakeUp(&link_));
  // None of the calls above sent a frame.
  EXPECT_TRUE(Sent().empty());
  // Open: the information read takes the link's write and read handles.
  OpenLink();
  EXPECT_TRUE(printer_.GetPrinterInfo(&link_, 1, &block));
  EXPECT_TRUE(printer_.WakeUp(&link_));
}

TEST_F(UsbPrinter23Test, TheInformationRead) {
  sim::Printer23Config c;
  // Deck 1 status bytes that the information read must surface in the block.
  c.deck(1).status = {0x20, 0x00, 0x00, 0x01, 0x02, 0x03};
  AddR85(c);
  OpenLink();
  tool::PrinterInfoBlock23 block{};
  ASSERT_TRUE(printer_.GetPrinterInfo(&link_, 1, &block));
  EXPECT_EQ(Sent().back(), (Frame{0x1B, 0x56, 0x32, 0x31}));
  // bytes[0] holds the deck asked for: 1 here, and 0 after the both-decks read below.
  EXPECT_EQ(block.bytes[0], 1);
  EXPECT_EQ(Frame(block.Deck1Status(), block.Deck1Status() + 6), (Frame{0x20, 0x00, 0x00, 0x01, 0x02, 0x03}));
  // The same six bytes also appear at raw bytes 125..130.
  EXPECT_EQ(Frame(block.bytes + 125, block.bytes + 131), (Frame{0x20, 0x00, 0x00, 0x01, 0x02, 0x03}));
  EXPECT_FALSE(tool::IsInfoBusy(block.Copy()));

  ASSERT_TRUE(printer_.GetPrinterInfo(&link_, 0, &block));
  EXPECT_EQ(block.bytes[0], 0);
  EXPECT_EQ(Sent().back(), (Frame{0x1B, 0x56, 0x32, 0x30}));

  // Deck 3 is refused before sending: the count of sent frames stays the same and the error is
  // kErrorParam.
  const size_t sent = Sent().size();
  EXPECT_FALSE(printer_.GetPrinterInfo(&link_, 3, &block));
  EXPECT_EQ(printer_.GetLastError(), tool::kErrorParam);
  EXPECT_EQ(Sent().size(), sent);

  ASSERT_TRUE(printer_.WakeUp(&link_));
  EXPECT_EQ(Sent().back(), (Frame{0x1B, 0x45, 0x57, 0x55}));
}

TEST_F(UsbPrinter23Test, AnInformationReplyForAnotherDeckIsError1) {
  auto printer = AddScriptedR85();
  OpenLink();
  // A 192-byte reply with the right head but deck '2' when deck 1 was asked, so the echo check
  // fails.
  Frame reply(192, 0);
  reply[0] = 0xE4;
  reply[1] = 0x56;
  reply[2] = 0x32;
  reply[3] = '2';
  printer->AnswerNextWrite(reply);
  tool::PrinterInfoBlock23 block{};
  EXPECT_FALSE(printer_.GetPrinterInfo(&link_, 1, &block));
  EXPECT_EQ(printer_.GetLastError(), tool::kErrorSomething);
}

}  // namespace
}  // namespace qx::testing
