// The command blocks of the oldest series as they go out, and the information replies as they are
// read, against a scripted printer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "link/oldest/usb_printer_ctrl_test_fixture.h"

// The tables of parameter records name only the leading fields a case sets; the rest are zero.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl;

// Page builds a 64-byte parameter page: its name byte, then '.', then the listed byte positions
// set, with everything else zero.
Bytes Page(uint8_t name, std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
  Bytes page(64, 0);
  page[0] = name;
  page[1] = '.';
  for (const auto& [at, value] : bytes) page[at] = value;
  return page;
}

// SetPrintParameter sends this block before each page, so its output alternates between header and
// page.
const Bytes kPageHeader = Block({0x1B, 'W'});

// Each call sends one 64-byte block. SendPrintModeY(0) sends 'Y' 2, while SendPrintModeY(7) sends
// 'Y' 0.
TEST_F(OldestCtrlTest, SimpleCommandsAreOneBlockEach) {
  EXPECT_TRUE(ctrl->PrintOut());
  EXPECT_TRUE(ctrl->MemoryClear());
  EXPECT_TRUE(ctrl->SendPrintModeY(0));
  EXPECT_TRUE(ctrl->SendPrintModeY(7));
  EXPECT_EQ((std::vector<Bytes>{Block({0x1B, 'P'}), Block({0x1B, 'Z', 'C'}), Block({0x1B, 'Y', 2}),
                                Block({0x1B, 'Y', 0})}),
            Sent());
}

// All twelve operations fail with 1 on a closed pipe, and not one of them sends a block.
TEST_F(OldestCtrlTest, CommandsRefuseAClosedPipeBeforeSending) {
  ASSERT_TRUE(ctrl->CloseBulk());
  QXXPrinterParams params{};
  QXXPaperRest rest{};
  int32_t count = 0;
  QXXPrinterNumber number{};
  QXXMediaIcInfo media{};
  QXXFWInfo fw{};
  const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
      {"print out", [&] { return ctrl->PrintOut(); }},
      {"memory clear", [&] { return ctrl->MemoryClear(); }},
      {"parameters", [&] { return ctrl->SetPrintParameter(&params, 3); }},
      {"page set-up", [&] { return ctrl->SendPageSetup(&params); }},
      {"sharpness off", [&] { return ctrl->SetPrinerSharpnessOff(); }},
      {"contrast", [&] { return ctrl->SetLinearContrastTable(); }},
      {"paper", [&] { return ctrl->WarningPaperRest(&rest); }},
      {"counter", [&] { return ctrl->GetTotalPrintCount(&count, 3); }},
      {"set number", [&] { return ctrl->SetPrinterNumber(&number, 3); }},
      {"get number", [&] { return ctrl->GetPrinterNumber(&number, 3); }},
      {"media", [&] { return ctrl->GetMediaIcInfo(&media, 3); }},
      {"firmware", [&] { return ctrl->GetFWInfo(&fw, 3); }},
  };
  for (const auto& [name, operation] : operations) {
    EXPECT_FALSE(operation()) << name;
    EXPECT_EQ(1, ctrl->GetLastError()) << name;
  }
  EXPECT_TRUE(Sent().empty());
}

// The three pages go out in order: 0x20, 0x21, 0x22. Page 0x20 carries the size big-endian, with
// 1200 = 0x04B0 in bytes 12–13 and 1800 = 0x0708 in bytes 14–15. Flag 0x01 sets 0x20 in byte 5 and
// puts the copies in byte 26. Flag 0x20 writes each cut position as two bytes with 0x80 added to
// the high byte, so 0x305 becomes 0x83 0x05. Flags 0x02 and 0x04 fill page 0x22. What
// printer-dependent fields carry depends on the printer ID.
TEST_F(OldestCtrlTest, ParameterPagesCarryTheSelectedFields) {
  struct Case {
    const char* name;
    int16_t printerID;
    QXXPrinterParams params;
    Bytes page20, page21, page22;
  };
  const Bytes size1200x1800 = Page(0x20, {{3, 0x0A}, {4, 0x10}, {12, 0x04}, {13, 0xB0}, {14, 0x07}, {15, 0x08},
                                          {19, 'Q'}});
  const Bytes plain21 = Page(0x21, {{5, 0x80}});
  const Bytes plain22 = Page(0x22, {});
  const Case cases[] = {
      {"nothing flagged", 3, {0, 0, {1200, 1800}}, size1200x1800, plain21, plain22},
      {"turned", 3, {0, 0, {1200, 1800}, 1}, size1200x1800, Page(0x21, {{5, 0x80}, {25, 1}}), plain22},
      {"printer 6 turned 1", 6, {0, 0, {1200, 1800}, 1}, size1200x1800, Page(0x21, {{5, 0x80}, {25, 1}}), plain22},
      {"printer 6 turned 2", 6, {0, 0, {1200, 1800}, 2}, size1200x1800,
       Page(0x21, {{5, 0x80}, {24, 1}, {25, 1}}), plain22},
      {"printer 6 turned 3", 6, {0, 0, {1200, 1800}, 3}, size1200x1800, plain21, plain22},
      {"copies 250", 3, {0x01, 0, {1200, 1800}, 0, 250}, size1200x1800, Page(0x21, {{5, 0xA0}, {26, 240}}), plain22},
      {"copies 255", 3, {0x01, 0, {1200, 1800}, 0, 255}, size1200x1800, Page(0x21, {{5, 0xA0}, {26, 255}}), plain22},
      {"copies 12", 3, {0x01, 0, {1200, 1800}, 0, 12}, size1200x1800, Page(0x21, {{5, 0xA0}, {26, 12}}), plain22},
      {"mode 0 printer 1", 1, {0x08, 0, {1200, 1800}, 0, 0, 0, 0, 0}, size1200x1800,
       Page(0x21, {{5, 0x80}, {6, 0x08}, {36, 0x80}, {37, 0x01}}), plain22},
      {"mode 2 printer 1", 1, {0x08, 0, {1200, 1800}, 0, 0, 0, 0, 2}, size1200x1800,
       Page(0x21, {{5, 0x80}, {6, 0x08}}), plain22},
      {"mode 2 printer 2", 2, {0x08, 0, {1200, 1800}, 0, 0, 0, 0, 2}, size1200x1800,
       Page(0x21, {{5, 0x80}, {6, 0x08}, {36, 0x80}}), plain22},
      {"mode 2 printer 4", 4, {0x08, 0, {1200, 1800}, 0, 0, 0, 0, 2}, size1200x1800,
       Page(0x21, {{5, 0x80}, {6, 0x08}, {36, 0x80}}), plain22},
      {"mode 0 printer 6", 6, {0x08, 0, {1200, 1800}, 0, 0, 0, 0, 0}, size1200x1800,
       Page(0x21, {{5, 0x80}, {6, 0x08}}), plain22},
      {"margin cut", 3, {0x10, 0, {1200, 1800}, 0, 0, 0, 0, 0, 1}, size1200x1800,
       Page(0x21, {{5, 0x80}, {7, 0x01}, {47, 0x01}}), plain22},
      {"margin cut off", 3, {0x10, 0, {1200, 1800}}, size1200x1800, Page(0x21, {{5, 0x80}, {7, 0x01}}), plain22},
      {"three cuts", 3, {0x20, 0, {1200, 1800}, 0, 0, 0, 0, 0, 0, 3, 0x100, 0x200, 0x305}, size1200x1800,
       Page(0x21, {{5, 0x82}, {6, 0xA0}, {7, 0x01}, {47, 0x01}, {30, 0x81}, {31, 0x00}, {32, 0x82}, {33, 0x00},
                   {34, 0x83}, {35, 0x05}}),
       plain22},
      {"no cut", 3, {0x20, 0, {1200, 1800}}, size1200x1800, Page(0x21, {{5, 0x82}, {6, 0xA0}}), plain22},
      {"sharpness and gamma 2 on printer 1", 1, {0x06, 0, {1200, 1800}, 0, 0, 5, 2}, size1200x1800, plain21,
       Page(0x22, {{3, 0xA0}, {8, 5}, {10, 1}})},
      {"gamma 1 on printer 4", 4, {0x04, 0, {1200, 1800}, 0, 0, 0, 1}, size1200x1800, plain21,
       Page(0x22, {{3, 0x20}, {10, 0}})},
      {"gamma 2 on printer 4", 4, {0x04, 0, {1200, 1800}, 0, 0, 0, 2}, size1200x1800, plain21,
       Page(0x22, {{3, 0x20}, {10, 2}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // For printer 6, turn 3 sets no bytes, while turn 2 sets both byte 24 and byte 25.
    ASSERT_TRUE(ctrl->SetPrintParameter(&c.params, c.printerID));
    EXPECT_EQ((std::vector<Bytes>{kPageHeader, c.page20, kPageHeader, c.page21, kPageHeader, c.page22}), Sent());
  }
}

// Only sharpness level 3 adds a seventh block: a 128-byte 'c' block that carries the two last
// fields at bytes 76 and 77.
TEST_F(OldestCtrlTest, SharpnessLevel3SendsItsParametersBlock) {
  const QXXPrinterParams params{0x02, 0, {100, 100}, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 31, 15};
  ASSERT_TRUE(ctrl->SetPrintParameter(&params, 3));
  const std::vector<Bytes> sent = Sent();
  ASSERT_EQ(7u, sent.size());
  Bytes block = Block({0x1B, 'c', 0x05, 0x00, 0x0E}, 128);
  block[76] = 31;
  block[77] = 15;
  EXPECT_EQ(block, sent[6]);
}

// CheckPrintParams bounds the flagged fields. The two sharpness-3 values must lie in 0–31 and
// 0–15, copies in 0–255 and the cut count in 0–3. A repeated position among the cuts in use also
// fails. Both senders then fail with 1000 and send nothing.
TEST_F(OldestCtrlTest, InvalidParametersAreRefusedBeforeSending) {
  const QXXPrinterParams invalid[] = {
      {0x02, 0, {100, 100}, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 32, 0},
      {0x02, 0, {100, 100}, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, -1, 0},
      {0x02, 0, {100, 100}, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 16},
      {0x01, 0, {100, 100}, 0, 256},
      {0x01, 0, {100, 100}, 0, -1},
      {0x20, 0, {100, 100}, 0, 0, 0, 0, 0, 0, 4},
      {0x20, 0, {100, 100}, 0, 0, 0, 0, 0, 0, -1},
      {0x20, 0, {100, 100}, 0, 0, 0, 0, 0, 0, 2, 5, 5},
      {0x20, 0, {100, 100}, 0, 0, 0, 0, 0, 0, 3, 1, 5, 5},
  };
  for (const QXXPrinterParams& p : invalid) {
    EXPECT_FALSE(CUSBPrinterCtrl::CheckPrintParams(&p));
    EXPECT_FALSE(ctrl->SetPrintParameter(&p, 3));
    EXPECT_EQ(1000, ctrl->GetLastError());
    EXPECT_FALSE(ctrl->SendPageSetup(&p));
    EXPECT_EQ(1000, ctrl->GetLastError());
  }
  EXPECT_TRUE(Sent().empty());
  // The same fields are not read without their flag, and sharpness other than 3 ignores its two.
  const QXXPrinterParams unflagged[] = {
      {0x00, 0, {100, 100}, 0, 256, 3, 0, 0, 0, 4, 0, 0, 0, 32, 16},
      {0x02, 0, {100, 100}, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 32, 16},
      {0x20, 0, {100, 100}, 0, 0, 0, 0, 0, 0, 1, 5, 5},
      {0x01, 0, {100, 100}, 0, 255},
  };
  // These pass only because each out-of-range value sits in a field that goes unread. For example,
  // a cut count of 1 reads just the first position, 5.
  for (const QXXPrinterParams& p : unflagged) EXPECT_TRUE(CUSBPrinterCtrl::CheckPrintParams(&p));
}

// Printer 5 sends separate blocks instead of pages. 'Z' 'F' carries 0x40 when turned and 0x04 for
// pages longer than 3134 lines. 'Z' 'S' sends the size, swapped when turned. 'N' and 'F' 'C' go
// out only when their flags are set, and each ends with 'Y' 0.
TEST_F(OldestCtrlTest, PageSetUpOfPrinter5) {
  struct Case {
    const char* name;
    QXXPrinterParams params;
    std::vector<Bytes> blocks;
  };
  const Case cases[] = {
      {"plain", {0, 0, {1200, 1800}},
       {Block({0x1B, 'Z', 'F', 0}), Block({0x1B, 'Z', 'S', 0x04, 0xB0, 0x07, 0x08}), Block({0x1B, 'Y', 0})}},
      {"turned, copies 60, gamma 0", {0x05, 0, {1200, 1800}, 1, 60, 0, 0},
       {Block({0x1B, 'Z', 'F', 0x40}), Block({0x1B, 'N', 50}), Block({0x1B, 'Z', 'S', 0x07, 0x08, 0x04, 0xB0}),
        Block({0x1B, 'F', 'C', 1}), Block({0x1B, 'Y', 0})}},
      {"long page, copies 3, gamma 2", {0x05, 0, {1200, 3135}, 0, 3, 0, 2},
       {Block({0x1B, 'Z', 'F', 0x04}), Block({0x1B, 'N', 1}), Block({0x1B, 'Z', 'S', 0x04, 0xB0, 0x0C, 0x3F}),
        Block({0x1B, 'F', 'C', 0}), Block({0x1B, 'Y', 0})}},
      {"3134 lines is not long, copies 7", {0x01, 0, {1200, 3134}, 0, 7},
       {Block({0x1B, 'Z', 'F', 0}), Block({0x1B, 'N', 7}), Block({0x1B, 'Z', 'S', 0x04, 0xB0, 0x0C, 0x3E}),
        Block({0x1B, 'Y', 0})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SendPageSetup takes no printer ID, so it follows the controller's printerID that Fresh sets.
    Fresh(5);
    ASSERT_TRUE(ctrl->SendPageSetup(&c.params));
    EXPECT_EQ(c.blocks, Sent());
  }
}

// Switching sharpening off sends page 0x22 with 0x80 in byte 3 and 3 in byte 8, followed by the
// 128-byte 'c' block. The linear table sends 'G' and then three identical 256-byte tables with
// value i at index i.
TEST_F(OldestCtrlTest, SharpeningOffAndTheLinearTable) {
  ASSERT_TRUE(ctrl->SetPrinerSharpnessOff());
  ASSERT_TRUE(ctrl->SetLinearContrastTable());
  Bytes table(256);
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  EXPECT_EQ((std::vector<Bytes>{kPageHeader, Page(0x22, {{3, 0x80}, {8, 3}}), Block({0x1B, 'c', 5, 0, 0x0E}, 128),
                                Block({0x1B, 'G'}), table, table, table}),
            Sent());
}

// Printer 5 asks with 'r' 1 and expects group byte 1 and length 0x14, then takes BCD digits from
// bytes 6–8, so 12 34 56 becomes 123456. Printer 3 asks with 'r' 4, expects group 4 and reads
// bytes 5–7. A mismatch fails with error 1.
TEST_F(OldestCtrlTest, CounterIsSixBcdDigitsWhereThePrinterPutsThem) {
  struct Case {
    int16_t printerID;
    Bytes request;
    Bytes reply;
    bool ok;
    int32_t count;
  };
  Bytes p5(25, 0);
  p5[0] = 0xE4, p5[1] = 0x72, p5[2] = 1, p5[4] = 0x14, p5[6] = 0x12, p5[7] = 0x34, p5[8] = 0x56;
  Bytes p5Bad = p5;
  p5Bad[4] = 0x30;
  const Case cases[] = {
      {5, Block({0x1B, 'r', 1}), p5, true, 123456},
      {5, Block({0x1B, 'r', 1}), p5Bad, false, 0},
      {3, Block({0x1B, 'r', 4}), {0xE4, 0x72, 4, 0, 3, 0x98, 0x76, 0x54}, true, 987654},
      {3, Block({0x1B, 'r', 4}), {0xE4, 0x72, 2, 0, 3, 0x98, 0x76, 0x54}, false, 0},
  };
  for (const Case& c : cases) {
    Fresh(c.printerID);
    Answer({c.reply});
    // The count starts at -1 so the failing rows show it being overwritten with 0.
    int32_t count = -1;
    EXPECT_EQ(c.ok, ctrl->GetTotalPrintCount(&count, c.printerID));
    EXPECT_EQ(c.count, count);
    if (!c.ok) {
      EXPECT_EQ(1, ctrl->GetLastError());
    }
    EXPECT_EQ(std::vector<Bytes>{c.request}, Sent());
  }
}

// The number goes out as an 'E' 'S' 0x10 header and then a block of its ten characters. Reading it
// back needs byte 2 of the reply to echo 0x10. A reply of 0x11 fails and zeroes all ten
// characters.
TEST_F(OldestCtrlTest, PrinterNumberGoesOutAndComesBack) {
  const QXXPrinterNumber number = {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}};
  ASSERT_TRUE(ctrl->SetPrinterNumber(&number, 3));
  EXPECT_EQ((std::vector<Bytes>{Block({0x1B, 'E', 'S', 0x10, 0, 10}),
                                Block({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'})}),
            Sent());

  Fresh();
  Answer({{0xE4, 0x72, 0x10, 0, 0x0A, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}});
  QXXPrinterNumber read{};
  ASSERT_TRUE(ctrl->GetPrinterNumber(&read, 3));
  EXPECT_EQ("0123456789", std::string(read.number, 10));
  EXPECT_EQ(std::vector<Bytes>{Block({0x1B, 'r', 0x10})}, Sent());

  Answer({{0xE4, 0x72, 0x11, 0, 0x0A, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}});
  EXPECT_FALSE(ctrl->GetPrinterNumber(&read, 3));
  EXPECT_EQ(1, ctrl->GetLastError());
  EXPECT_EQ(std::string(10, '\0'), std::string(read.number, 10));

  // Printers without a number.
  Fresh(2);
  // The printer ID passed to the call decides the outcome: printers 2 and 5 get 1018, while a null
  // record gets 1000, all before sending.
  EXPECT_FALSE(ctrl->SetPrinterNumber(&number, 2));
  EXPECT_EQ(1018, ctrl->GetLastError());
  EXPECT_FALSE(ctrl->GetPrinterNumber(&read, 5));
  EXPECT_EQ(1018, ctrl->GetLastError());
  EXPECT_FALSE(ctrl->GetPrinterNumber(nullptr, 3));
  EXPECT_EQ(1000, ctrl->GetLastError());
  EXPECT_TRUE(Sent().empty());
}

// The reply must start '$' '.' with byte 2 zero, so 0xC8 in byte 13 reads as 200. A failure fills
// the fields with -1.
TEST_F(OldestCtrlTest, MediaIcIsByte13OfTheDollarBlock) {
  Bytes reply(48, 0);
  reply[0] = '$', reply[1] = '.', reply[13] = 0xC8;
  Answer({reply});
  QXXMediaIcInfo info{};
  ASSERT_TRUE(ctrl->GetMediaIcInfo(&info, 3));
  EXPECT_EQ(200, info.mediaIc);
  EXPECT_EQ(0, info.reserved1);
  EXPECT_EQ(0, info.reserved2);
  EXPECT_EQ(std::vector<Bytes>{Block({0x1B, 'V', '$'})}, Sent());

  reply[2] = 1;
  Answer({reply});
  EXPECT_FALSE(ctrl->GetMediaIcInfo(&info, 3));
  EXPECT_EQ(1, ctrl->GetLastError());
  EXPECT_EQ(-1, info.mediaIc);

  EXPECT_FALSE(ctrl->GetMediaIcInfo(&info, 5));
  EXPECT_EQ(1018, ctrl->GetLastError());
  EXPECT_EQ(-1, info.reserved2);
}

// The versions come from byte 10 onward, and version_info1 takes the first ten bytes. Printers 5
// and 1 also take the third version, while printer 3 gets zeros there. Filling the record with 'x'
// first shows that every byte is written.
TEST_F(OldestCtrlTest, FirmwareVersionsFollowThePrinter) {
  struct Case {
    int16_t printerID;
    size_t length;
    uint8_t lengthByte;
    bool third;
  };
  const Case cases[] = {{5, 25, 0x14, true}, {1, 53, 0x30, true}, {3, 53, 0x30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printerID);
    Fresh(c.printerID);
    Bytes reply(c.length, 0);
    reply[0] = 0xE4, reply[1] = 0x72, reply[2] = 1, reply[4] = c.lengthByte;
    std::memcpy(reply.data() + 10, "V1.00V2.00V3.00", 15);
    Answer({reply});
    QXXFWInfo info;
    std::memset(&info, 'x', sizeof(info));
    ASSERT_TRUE(ctrl->GetFWInfo(&info, c.printerID));
    EXPECT_EQ("V1.00V2.00", std::string(info.version_info1, 10));
    EXPECT_EQ(c.third ? "V3.00" : std::string(5, '\0'), std::string(info.version_info3, 5));
    EXPECT_EQ(std::vector<Bytes>{Block({0x1B, 'r', 1})}, Sent());
  }
  Fresh(2);
  QXXFWInfo info;
  EXPECT_FALSE(ctrl->GetFWInfo(&info, 2));  // printer 2 reads no firmware
  EXPECT_EQ(1018, ctrl->GetLastError());
}

// The level goes into byte 44 of page 0x21, with 0x08 in byte 7: 5 gives 0x85, 18 gives 0x82 and
// -1 gives 0. The two empty answers go to the header and the page, so the third answers 'r' 2. In
// that reply, byte 5 is the state and bytes 6–7 give 0x012C, which is 300 sheets.
TEST_F(OldestCtrlTest, PaperWarningSendsTheLevelAndReadsTheRest) {
  struct Case {
    int16_t level;
    uint8_t byte44;
  };
  for (const Case& c : {Case{5, 0x85}, Case{18, 0x82}, Case{-1, 0}}) {
    SCOPED_TRACE(c.level);
    Fresh();
    Answer({{}, {}, {0xE4, 0x72, 2, 0, 3, 1, 0x01, 0x2C}});
    QXXPaperRest rest{c.level, 0, 0};
    ASSERT_TRUE(ctrl->WarningPaperRest(&rest));
    EXPECT_EQ(300, rest.restSheet);
    EXPECT_EQ(1, rest.restState);
    EXPECT_EQ((std::vector<Bytes>{kPageHeader, Page(0x21, {{7, 0x08}, {44, c.byte44}}), Block({0x1B, 'r', 2})}),
              Sent());
  }
  // A reply with group 0 instead of 2 fails with 1 and leaves restSheet as it was.
  Fresh();
  Answer({{}, {}, {0xE4, 0x72, 0, 0, 3, 1, 0x01, 0x2C}});
  QXXPaperRest rest{0, 7, 7};
  EXPECT_FALSE(ctrl->WarningPaperRest(&rest));
  EXPECT_EQ(1, ctrl->GetLastError());
  EXPECT_EQ(7, rest.restSheet);
}

}  // namespace
}  // namespace qx::testing
