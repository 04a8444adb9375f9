// The virtual model-52 printer, driven with raw transfers: its item and job queries, its memory and the
// checks of the address block, the memory check, the print-out command and ink skip, and sheets of
// held images composed at their offsets and written as pictures.
#include "sim/model52/family52.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/isolated_env.h"
#include "sim/daemon_config.h"
#include "sim/family_catalog.h"
#include "sim/record_bound.h"
#include "sim/testing/notice_capture.h"

namespace qx::testing {
namespace {

using sim::AddressFault52;
using sim::Family52;
using sim::Printer52State;
using Bytes = std::vector<uint8_t>;

// Appends v as four bytes, most significant first.
void Long(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// An address block as a host that follows the rules builds it.
Bytes AddressBlock(uint8_t area, uint32_t address, uint32_t length) {
  // Byte 1 is the letter's complement, and the complements of length and address follow the plain
  // numbers, so this block passes every check except possibly the range check; the tests change
  // single bytes of it to reach each other fault.
  Bytes block = {area, static_cast<uint8_t>(~area)};
  Long(block, length);
  Long(block, address);
  Long(block, ~length);
  Long(block, ~address);
  return block;
}

// Takes head by value, so the caller's bytes stay unchanged.
Bytes Join(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A read is its four command bytes and the 18-byte block; a write adds its data after the block.
Bytes ReadCommand(const Bytes& block) { return Join({0x1B, 0x61, 0x36, 0x36}, block); }
Bytes WriteCommand(const Bytes& block, const Bytes& data) { return Join(Join({0x1B, 0x61, 0x36, 0x30}, block), data); }
Bytes Query(const Bytes& items) {
  // The count byte is items.size() cut to eight bits, which is exact for the six or fewer codes
  // the tests send.
  return Join({0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, static_cast<uint8_t>(items.size())}, items);
}
Bytes JobQuery52(uint16_t jobNo) {
  // The job number goes high byte first, at bytes 6..7.
  return {0x1B, 0x47, 0x44, 0x31, 0x00, 0x00, static_cast<uint8_t>(jobNo >> 8), static_cast<uint8_t>(jobNo)};
}
// The print-out form that prints the held sheet; kKeep is the form that keeps it.
const Bytes kPrintOut = {0x1B, 0x42, 0x51, 0x31, 0x00, 0xFF};
const Bytes kKeep = {0x1B, 0x42, 0x51, 0x32, 0x00, 0x00};
const Bytes kInkSkip = {0x1B, 0x45, 0x4A, 0x30, 0x00, 0x00};

// The defaults give a 2x2 image filling a 2x2 sheet from its top-left, printed at once rather than
// held.
struct Image {
  uint16_t left = 0, top = 0, width = 2, height = 2;
  uint16_t sheetWidth = 2, sheetHeight = 2;
  bool held = false;
  uint8_t fill = 0x10;
};

class Family52Test : public IsolatedTest {
 protected:
  // The function's serial names the picture files, which the tests expect as folder + serial +
  // ".png".
  Family52Test() { identity.serial = "M52SIM"; }

  // A fresh context for each transfer shares pending, so replies gather until Reply takes them.
  bool Send(const Bytes& transfer) {
    sim::FamilyContext context(identity, pending);
    return printer.OnBulkOut(transfer, context);
  }
  // Everything the printer has answered since the last call.
  Bytes Reply() {
    Bytes reply(pending.begin(), pending.end());
    pending.clear();
    return reply;
  }
  Bytes Ask(const Bytes& command) {
    // Every transfer must be taken, including one the printer answers with nothing.
    EXPECT_TRUE(Send(command));
    return Reply();
  }
  // Settings block, image header, then the pixels in three uneven parts; pixel i of the image has the
  // value fill + i in each of its three bytes.
  void SendImage(const Image& image) {
    Bytes settings(512, 0);
    settings[0] = 0x1B, settings[1] = 'S', settings[2] = 'P', settings[3] = '0', settings[5] = 0x33;
    // The sheet size goes at bytes 6..9, each number high byte first.
    settings[6] = image.sheetWidth >> 8, settings[7] = image.sheetWidth & 0xFF;
    settings[8] = image.sheetHeight >> 8, settings[9] = image.sheetHeight & 0xFF;
    Bytes header(512, 0);
    header[0] = 0x1B, header[1] = 'Z', header[2] = 'T', header[3] = 0x01, header[5] = 0x09;
    const uint16_t fields[] = {image.left, image.top, image.width, image.height};
    for (int i = 0; i < 4; ++i) {
      // Left, top, width and height fill bytes 6..13 as four big-endian words, and byte 14 is the
      // hold flag.
      header[6 + 2 * i] = fields[i] >> 8;
      header[7 + 2 * i] = fields[i] & 0xFF;
    }
    header[14] = image.held ? 1 : 0;
    Bytes pixels;
    // Pixel i is fill + i in each of R, G and B, cut to eight bits, so a large image's values wrap
    // past 0xFF.
    for (size_t i = 0; i < size_t{image.width} * image.height; ++i) pixels.insert(pixels.end(), 3, image.fill + i);
    ASSERT_TRUE(Send(settings));
    ASSERT_TRUE(Send(header));
    // Cutting at a third and one byte before the end splits pixels across transfers and makes the
    // last transfer a single byte: a 2x2 image's 12 bytes go as 4, 7 and 1.
    const size_t cut1 = pixels.size() / 3, cut2 = pixels.size() - 1;
    for (auto [from, to] : {std::pair{size_t{0}, cut1}, {cut1, cut2}, {cut2, pixels.size()}}) {
      if (from < to) {
        ASSERT_TRUE(Send(Bytes(pixels.begin() + from, pixels.begin() + to)));
      }
    }
    // Taking a print answers nothing, so any reply here means one of these transfers was read as a
    // command.
    EXPECT_TRUE(pending.empty());
  }
  // The sheet's pixel at (x, y), its first byte.
  static uint8_t At(const sim::Sheet52& sheet, uint32_t x, uint32_t y) {
    // Rows run from the top at three bytes a pixel: (1, 2) on a sheet 3 wide is at (2 * 3 + 1) * 3
    // = 21.
    return sheet.pixels.at((size_t{y} * sheet.width + x) * 3);
  }

  sim::FunctionIdentity identity;
  std::deque<uint8_t> pending;
  Family52 printer;
};

TEST_F(Family52Test, MemoryReadsAnswerFromTheStateAtTheirPlaces) {
  printer.Update([](Printer52State& s) {
    s.serial = "52S123";
    s.serialReporting = 0x80;
    s.totalPrintCount = 0x01020304;
    s.totalPrintCount2 = 0x0A0B0C0D;
    s.sleep = 300;
    s.waitTime = 42;
    s.resume = 0x80;
    s.cutLimit = 1;
    s.history[0] = 0x61;
    // Index 5119 lies at 0x0C00 + 5119 = 0x1FFF, the last byte of area E.
    s.history[5119] = 0x7A;
  });
  struct Case {
    uint8_t area;
    uint32_t address, length;
    Bytes data;
  };
  // Counters read little-endian: 0x01020304 at 0x0710 gives 04 03 02 01 and sleep 300 gives 2C 01.
  // The last case reads zero bytes and expects only the head back.
  const Case cases[] = {
      {'A', 0x30, 6, {'5', '2', 'S', '1', '2', '3'}},
      {'A', 0x11, 1, {0x80}},
      {'E', 0x0710, 4, {0x04, 0x03, 0x02, 0x01}},
      {'E', 0x0700, 4, {0x0D, 0x0C, 0x0B, 0x0A}},
      {'E', 0x0205, 2, {0x2C, 0x01}},
      {'E', 0x0405, 1, {42}},
      {'E', 0x0605, 1, {0x80}},
      {'E', 0x0705, 1, {0x01}},
      {'E', 0x0C00, 1, {0x61}},
      {'E', 0x1FFF, 1, {0x7A}},
      {'A', 0x00, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.area << " 0x" << std::hex << c.address);
    const Bytes block = AddressBlock(c.area, c.address, c.length);
    // The head, the letter, status 0, the block's numbers as sent, then the data.
    const Bytes expected =
        Join(Join({0xE4, 0x61, 0x36, 0x36, c.area, 0x00}, Bytes(block.begin() + 2, block.end())), c.data);
    EXPECT_EQ(expected, Ask(ReadCommand(block)));
  }
  // A full read of the history is the 22-byte head plus 5120 bytes.
  const Bytes history = Ask(ReadCommand(AddressBlock('E', 0x0C00, 5120)));
  ASSERT_EQ(22u + 5120u, history.size());
  EXPECT_EQ(Bytes(history.begin() + 22, history.end()), printer.state().history);
}

TEST_F(Family52Test, ACounterReadInItsExactBytesGetsTwentySixBytesBack) {
  printer.Update([](Printer52State& s) { s.totalPrintCount = 1234567; });
  const Bytes command = {0x1B, 0x61, 0x36, 0x36, 0x45, 0xBA, 0x00, 0x00, 0x00, 0x04, 0x00,
                         0x00, 0x07, 0x10, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0xF8, 0xEF};
  const Bytes reply = Ask(command);
  // 22 bytes of head and block, plus 4 bytes of counter.
  ASSERT_EQ(26u, reply.size());
  EXPECT_EQ((Bytes{0xE4, 0x61, 0x36, 0x36, 0x45, 0x00}), Bytes(reply.begin(), reply.begin() + 6));
  // 1234567 is 0x0012D687, so its bytes least significant first are 87 D6 12 00.
  EXPECT_EQ((Bytes{0x87, 0xD6, 0x12, 0x00}), Bytes(reply.begin() + 22, reply.end()));
}

TEST_F(Family52Test, ABadAddressBlockIsRefusedOnReadAndOnWrite) {
  struct Case {
    const char* name;
    Bytes block;
    AddressFault52 fault;
  };
  // Changes one byte of a good block, so only the check that reads that byte fails: byte 13 ends
  // the length's complement and byte 14 starts the address's complement.
  const auto tampered = [](size_t at, uint8_t value) {
    Bytes block = AddressBlock('E', 0x0205, 2);
    block[at] = value;
    return block;
  };
  // The wrapping address is reported as kRange because the range check adds in 64 bits.
  const Case cases[] = {
      {"letter of no area", AddressBlock('B', 0x0205, 2), AddressFault52::kArea},
      {"letter's complement", tampered(1, 0xBB), AddressFault52::kAreaComplement},
      {"length's complement", tampered(13, 0xFC), AddressFault52::kLengthComplement},
      {"address's complement", tampered(14, 0xFE), AddressFault52::kAddressComplement},
      {"past the end of E", AddressBlock('E', 0x1FFF, 2), AddressFault52::kRange},
      {"past the end of A", AddressBlock('A', 0x100, 1), AddressFault52::kRange},
      {"address that wraps", AddressBlock('E', 0xFFFFFFFF, 2), AddressFault52::kRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Printer52State before = printer.state();
    const Bytes reply = Ask(ReadCommand(c.block));
    // A refused read is still answered: the head with a nonzero status at byte 5 and no data.
    ASSERT_EQ(22u, reply.size());  // no data
    EXPECT_EQ((Bytes{0xE4, 0x61, 0x36, 0x36, c.block[0]}), Bytes(reply.begin(), reply.begin() + 5));
    EXPECT_NE(0, reply[5]);
    // A refused write gets no answer; sleep staying unchanged shows nothing was written.
    EXPECT_TRUE(Ask(WriteCommand(c.block, {0x2C, 0x01})).empty());
    EXPECT_EQ(before.sleep, printer.state().sleep);
    // Both refused accesses are recorded with their fault, the read before the write.
    const auto accesses = printer.record().memoryAccesses;
    ASSERT_GE(accesses.size(), 2u);
    EXPECT_FALSE(accesses[accesses.size() - 2].write);
    EXPECT_EQ(c.fault, accesses[accesses.size() - 2].block.fault);
    EXPECT_TRUE(accesses.back().write);
    EXPECT_EQ(c.fault, accesses.back().block.fault);
  }
  // A write whose data is not as long as its block says is refused too.
  EXPECT_TRUE(Ask(WriteCommand(AddressBlock('E', 0x0205, 2), {0x2C})).empty());
  // Sleep stays at its default of 10 because one byte of data for a two-byte block was refused.
  EXPECT_EQ(AddressFault52::kDataLength, printer.record().memoryAccesses.back().block.fault);
  EXPECT_EQ(10, printer.state().sleep);
}

TEST_F(Family52Test, MemoryWritesChangeTheStateAndReadBack) {
  struct Case {
    uint8_t area;
    uint32_t address;
    Bytes data;
    std::function<bool(const Printer52State&)> took;
  };
  // 01 00 00 80 read as 0x80000001 shows the count is stored little-endian; address 0x0C02 is
  // history index 2.
  const Case cases[] = {
      {'E', 0x0205, {0x2C, 0x01}, [](const Printer52State& s) { return s.sleep == 300; }},
      {'E', 0x0405, {200}, [](const Printer52State& s) { return s.waitTime == 200; }},
      {'E', 0x0605, {0x80}, [](const Printer52State& s) { return s.resume == 0x80; }},
      {'E', 0x0705, {0x01}, [](const Printer52State& s) { return s.cutLimit == 1; }},
      {'A', 0x11, {0x80}, [](const Printer52State& s) { return s.serialReporting == 0x80; }},
      {'A', 0x30, {'Q', 'X', '5', '2', '0', '0'}, [](const Printer52State& s) { return s.serial == "QX5200"; }},
      {'E', 0x0710, {0x01, 0x00, 0x00, 0x80}, [](const Printer52State& s) { return s.totalPrintCount == 0x80000001; }},
      {'E', 0x0C02, {0x99}, [](const Printer52State& s) { return s.history[2] == 0x99; }},
      // A place no setting stands for keeps what was written.
      {'E', 0x0010, {0x55, 0x66}, [](const Printer52State&) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.area << " 0x" << std::hex << c.address);
    // The block's length is the data's, so none of these writes fails kDataLength.
    const uint32_t length = static_cast<uint32_t>(c.data.size());
    EXPECT_TRUE(Ask(WriteCommand(AddressBlock(c.area, c.address, length), c.data)).empty());
    EXPECT_TRUE(c.took(printer.state()));
    // Reading the same place back returns exactly the bytes written, after the 22-byte head.
    const Bytes reply = Ask(ReadCommand(AddressBlock(c.area, c.address, length)));
    ASSERT_EQ(22u + length, reply.size());
    EXPECT_EQ(c.data, Bytes(reply.begin() + 22, reply.end()));
    // The last recorded access is that read, done without a fault.
    EXPECT_EQ(AddressFault52::kNone, printer.record().memoryAccesses.back().block.fault);
  }
  // Setting the state shows in the next read.
  printer.Update([](Printer52State& s) { s.sleep = 0x0102; });
  const Bytes sleep = Ask(ReadCommand(AddressBlock('E', 0x0205, 2)));
  ASSERT_EQ(24u, sleep.size());
  // 0x0102 reads as 02 01, with no write in between, because every read lays the current state
  // over the kept bytes.
  EXPECT_EQ((Bytes{0x02, 0x01}), Bytes(sleep.begin() + 22, sleep.end()));
}

TEST_F(Family52Test, EveryItemComesAtItsLengthInTheOrderAsked) {
  printer.Update([](Printer52State& s) {
    s.mediaType = 0x31;
    s.mediaCode = 0x07;
    s.restSheet = 0x0142;
    s.errorNumber = 0x2200;
    s.state = 0x80;
    s.detail = 0x10;
    s.warning = 0x40;
    s.nextJobNo = 0x1234;
    s.inkSkip = 0x0003;
    s.versions = {"AAAAAA", "BBBBBB", "CCCCCC", "DDDDDD", "EEEEEE", "FFFFFF"};
  });
  struct Case {
    Bytes items;
    size_t length;
    std::vector<std::pair<size_t, uint8_t>> at;  // reply bytes that must hold these values
  };
  // Each reply is the four-byte head and then each value at its length: item 2A alone is 4 + 10 =
  // 14 bytes. Each version fills six bytes and two more follow, so 'B' starts at 12 and byte 50
  // follows the last 'F'.
  const Case cases[] = {
      {{0x2A}, 14, {{5, 0x31}, {6, 0x07}, {10, 0x01}, {11, 0x42}}},
      {{0x16, 0x17}, 17, {{4, 0x22}, {5, 0x00}, {15, 0x80}, {16, 0x10}}},
      {{0x16, 0x17, 0x1F}, 18, {{4, 0x22}, {15, 0x80}, {16, 0x10}, {17, 0x40}}},
      {{0x28}, 6, {{4, 0x12}, {5, 0x34}}},
      {{0x2B}, 6, {{4, 0x00}, {5, 0x03}}},
      {{0x0C, 0x0D, 0x0E, 0x0F, 0x13, 0x0B},
       52,
       {{4, 'A'}, {9, 'A'}, {12, 'B'}, {20, 'C'}, {28, 'D'}, {36, 'E'}, {49, 'F'}, {50, 0}}},
      // Asked in another order, the values follow it.
      {{0x0B, 0x28, 0x0C}, 22, {{4, 'F'}, {12, 0x12}, {14, 'A'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "first item 0x" << std::hex << int{c.items[0]});
    const Bytes reply = Ask(Query(c.items));
    ASSERT_EQ(c.length, reply.size());
    EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x30}), Bytes(reply.begin(), reply.begin() + 4));
    for (auto [at, value] : c.at) EXPECT_EQ(value, reply[at]) << "byte " << at;
  }
  // Model 2600's form of the query, without the two bytes, and an unknown item get no answer.
  EXPECT_TRUE(Ask({0x1B, 0x47, 0x44, 0x30, 0x01, 0x2A}).empty());
  // Both transfers go unanswered: the short form fails the size and zero-byte checks, and 0x97 has
  // no item length.
  EXPECT_TRUE(Ask(Query({0x2A, 0x97})).empty());
  EXPECT_EQ(2u, printer.record().unanswered);
}

TEST_F(Family52Test, AJobShowsItsPrintingStatesThenHowItEnded) {
  struct Case {
    uint8_t endState;
    uint16_t endError;
  };
  // A job shows printingStates 16, 32 and 80, one per poll, then endState with endError high byte
  // first at bytes 6..7 on every later poll.
  for (const Case& c : {Case{128, 0}, Case{144, 0x2200}}) {
    SCOPED_TRACE(int{c.endState});
    printer.Update([&](Printer52State& s) {
      s.endState = c.endState;
      s.endError = c.endError;
    });
    // Read before sending, because the image takes this number.
    const uint16_t jobNo = printer.state().nextJobNo;
    SendImage({});
    for (uint8_t state : {16, 32, 80}) EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x31, state, 0, 0, 0}), Ask(JobQuery52(jobNo)));
    const Bytes ended = {
        0xE4, 0x47, 0x44, 0x31, c.endState, 0, static_cast<uint8_t>(c.endError >> 8), static_cast<uint8_t>(c.endError)};
    EXPECT_EQ(ended, Ask(JobQuery52(jobNo)));
    EXPECT_EQ(ended, Ask(JobQuery52(jobNo)));
  }
  // A job number the printer never gave out.
  EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x31, 0, 0, 0, 0}), Ask(JobQuery52(999)));
}

TEST_F(Family52Test, HeldImagesPrintWithTheNextImageAsOneSheetAtTheirOffsets) {
  TempFolder folder;
  printer.Update([&](Printer52State& s) { s.printOutputFolder = folder.path(); });
  // A sheet of 3 x 6: the held image in rows 3..5, the last one in rows 0..1.
  SendImage(
      {.left = 0, .top = 3, .width = 3, .height = 3, .sheetWidth = 3, .sheetHeight = 6, .held = true, .fill = 0x10});
  // A held image makes no sheet, and its job shows heldState 80 however often it is polled,
  // without stepping through the printing states.
  EXPECT_TRUE(printer.record().sheets.empty());
  EXPECT_FALSE(printer.record().prints.at(0).printed);
  EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x31, 80, 0, 0, 0}), Ask(JobQuery52(1)));
  EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x31, 80, 0, 0, 0}), Ask(JobQuery52(1)));  // still held, not printing
  SendImage({.left = 1, .top = 0, .width = 2, .height = 2, .sheetWidth = 3, .sheetHeight = 6, .fill = 0x40});

  const sim::Record52 r = printer.record();
  ASSERT_EQ(2u, r.prints.size());
  EXPECT_TRUE(r.prints[0].print.held);
  EXPECT_FALSE(r.prints[1].print.held);
  ASSERT_EQ(1u, r.sheets.size());
  const sim::Sheet52& sheet = r.sheets[0];
  EXPECT_EQ(3u, sheet.width);
  EXPECT_EQ(6u, sheet.height);
  EXPECT_FALSE(sheet.byPrintOut);
  ASSERT_EQ(2u, sheet.images.size());
  EXPECT_EQ(1, sheet.images[0].jobNo);
  EXPECT_EQ(3u, sheet.images[0].top);
  EXPECT_EQ(0u, sheet.images[0].left);
  EXPECT_EQ(2, sheet.images[1].jobNo);
  EXPECT_EQ(1u, sheet.images[1].left);
  EXPECT_EQ(0u, sheet.images[1].top);
  // Both images land on sheet 0, the held one listed first.
  for (const auto& p : r.prints) {
    EXPECT_TRUE(p.printed);
    EXPECT_EQ(0, p.sheet);
  }
  // Row by row: the last image at its left offset, white where nothing lies, the held image below.
  const std::vector<std::vector<uint8_t>> rows = {{0xFF, 0x40, 0x41}, {0xFF, 0x42, 0x43}, {0xFF, 0xFF, 0xFF},
                                                  {0x10, 0x11, 0x12}, {0x13, 0x14, 0x15}, {0x16, 0x17, 0x18}};
  // The held image, fill 0x10 at top 3, gives 0x10..0x18 in rows 3..5; the last image at left 1
  // gives 0x40..0x43 in rows 0..1, leaving column 0 white.
  for (uint32_t y = 0; y < 6; ++y) {
    for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(rows[y][x], At(sheet, x, y)) << x << "," << y;
  }
  // Both jobs now print.
  EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x31, 16, 0, 0, 0}), Ask(JobQuery52(1)));
  EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x31, 16, 0, 0, 0}), Ask(JobQuery52(2)));
  // One picture of the whole sheet.
  ASSERT_EQ(1u, sheet.files.size());
  // The picture is named folder + serial + ".png".
  EXPECT_EQ(folder.path() + "M52SIM.png", sheet.files[0]);
  std::ifstream png(sheet.files[0], std::ios::binary);
  // Reads the 8-byte PNG signature and the IHDR chunk's length and type, so the width and height
  // fall at bytes 16..23.
  char head[24] = {};
  png.read(head, sizeof head);
  EXPECT_EQ(std::string("\x89PNG", 4), std::string(head, 4));
  EXPECT_EQ(std::string("\0\0\0\x03\0\0\0\x06", 8), std::string(head + 16, 8));  // width, height
  EXPECT_TRUE(r.pictureErrors.empty());
}

TEST_F(Family52Test, ALongRunKeepsTheLatestImagesAndSheetsButEveryHeldOne) {
  // Each of these images prints at once on its own sheet.
  constexpr size_t kSheets = sim::kKeptPrintRecords + 5;
  for (size_t i = 0; i < kSheets; ++i) SendImage({.fill = static_cast<uint8_t>(i)});
  // Held images stay, however many came before, and print on the next sheet.
  for (size_t i = 0; i < sim::kKeptPrintRecords + 2; ++i) SendImage({.held = true});
  // The first kKeptPrintRecords + 5 images were trimmed to kKeptPrintRecords before any image was
  // held, and none of the kKeptPrintRecords + 2 held ones is dropped: 2K + 2 in all.
  EXPECT_EQ(printer.record().prints.size(), 2 * sim::kKeptPrintRecords + 2);
  SendImage({.fill = 0x70});
  const sim::Record52 r = printer.record();
  // Once the last image prints nothing is held, so both lists are trimmed back to
  // kKeptPrintRecords.
  ASSERT_EQ(r.prints.size(), sim::kKeptPrintRecords);
  ASSERT_EQ(r.sheets.size(), sim::kKeptPrintRecords);
  // The newest image is on the newest sheet, with every held image.
  EXPECT_EQ(r.prints.back().sheet, static_cast<int>(r.sheets.size()) - 1);
  // The held kKeptPrintRecords + 2 images plus the last one make K + 3 images on the sheet.
  EXPECT_EQ(r.sheets.back().images.size(), sim::kKeptPrintRecords + 3);
  // Job numbers start at 1, so the last image is number (K + 5) + (K + 2) + 1 = 2K + 8.
  EXPECT_EQ(r.sheets.back().images.back().jobNo, 2 * sim::kKeptPrintRecords + 8);
  for (const sim::Printed52& printed : r.prints) {
    EXPECT_TRUE(printed.printed);
    // A sheet index of -1 marks a sheet that was dropped, so only images on kept sheets are
    // checked.
    if (printed.sheet >= 0) {
      const auto& images = r.sheets.at(static_cast<size_t>(printed.sheet)).images;
      EXPECT_TRUE(std::any_of(images.begin(), images.end(), [&](const auto& i) { return i.jobNo == printed.jobNo; }));
    }
  }
}

TEST_F(Family52Test, ASheetWhosePictureCannotBeWrittenIsNoticed) {
  TempFolder folder;
  const std::string missing = folder.path() + "gone/";
  printer.Update([&](Printer52State& s) { s.printOutputFolder = missing; });
  qx::testing::NoticeCapture notices;
  SendImage({.width = 2, .height = 2, .sheetWidth = 2, .sheetHeight = 2, .fill = 0x20});
  // The error names the file it tried; the notice puts the printer's serial in front of it.
  const std::string error = "cannot write " + missing + "M52SIM.png";
  EXPECT_EQ((std::vector<std::string>{error}), printer.record().pictureErrors);
  EXPECT_EQ((std::vector<std::string>{"printer M52SIM: picture not written: " + error}), notices.lines());
}

// A sheet's picture is the simulator's work, not the printer's: however long it takes, the host's
// transfers and the printer's replies never wait for it.
TEST_F(Family52Test, TheNextSheetIsTakenWhileAnEarlierPictureIsStillBeingWritten) {
  TempFolder folder;
  const std::string missing = folder.path() + "gone/";
  printer.Update([&](Printer52State& s) { s.printOutputFolder = missing; });
  qx::testing::NoticeHold hold;
  // The first sheet's picture cannot be written; whoever writes it is held in the notice of that.
  SendImage({.fill = 0x20});
  // The first sheet's failure notice is reached before the folder changes, so the two sheets are
  // written to different folders.
  ASSERT_TRUE(hold.AwaitNotice());
  printer.Update([&](Printer52State& s) { s.printOutputFolder = folder.path(); });
  // The second image is taken and its job answers while the first picture's notice is still held.
  SendImage({.fill = 0x30});
  EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x31, 16, 0, 0, 0}), Ask(JobQuery52(2)));
  hold.Release();
  const sim::Record52 r = printer.record();
  EXPECT_FALSE(hold.heldTooLong()) << "the transfer waited for the picture";
  ASSERT_EQ(2u, r.sheets.size());
  // The first sheet has no file and leaves one error; the second, written after the folder was
  // changed, has its picture.
  EXPECT_TRUE(r.sheets[0].files.empty());
  EXPECT_EQ((std::vector<std::string>{folder.path() + "M52SIM.png"}), r.sheets[1].files);
  EXPECT_EQ((std::vector<std::string>{"cannot write " + missing + "M52SIM.png"}), r.pictureErrors);
}

TEST_F(Family52Test, AnImagePartlyOffTheSheetIsCutAtItsEdges) {
  // A 3x3 image at (1, 1) on a 2x2 sheet: only its first pixel, fill 0x20, falls on the sheet, at
  // (1, 1); the rest is cut away.
  SendImage({.left = 1, .top = 1, .width = 3, .height = 3, .sheetWidth = 2, .sheetHeight = 2, .fill = 0x20});
  // An image wholly right of the sheet leaves it all white: 2 x 2 x 3 = 12 bytes of 0xFF.
  SendImage({.left = 5, .top = 0, .width = 1, .height = 1, .sheetWidth = 2, .sheetHeight = 2});
  const sim::Record52 r = printer.record();
  ASSERT_EQ(2u, r.sheets.size());
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0x20, 0x20}), r.sheets[0].pixels);
  EXPECT_EQ(Bytes(12, 0xFF), r.sheets[1].pixels);
}

TEST_F(Family52Test, ThePrintOutCommandPrintsTheHeldSheetOrKeepsIt) {
  SendImage({.top = 2, .sheetHeight = 4, .held = true, .fill = 0x30});
  // Keep answers nothing, prints nothing and leaves the image held.
  EXPECT_TRUE(Ask(kKeep).empty());
  EXPECT_TRUE(printer.record().sheets.empty());
  SendImage({.top = 0, .sheetHeight = 4, .held = true, .fill = 0x50});
  // The print-out puts both held images on one sheet marked byPrintOut.
  EXPECT_TRUE(Ask(kPrintOut).empty());
  // Nothing is held any more: a second print-out prints nothing.
  EXPECT_TRUE(Ask(kPrintOut).empty());

  const sim::Record52 r = printer.record();
  // Every print-out and keep is recorded in turn, including the print-out that found nothing held:
  // 2, 1, 1.
  EXPECT_EQ((Bytes{2, 1, 1}), r.printOuts);
  ASSERT_EQ(1u, r.sheets.size());
  EXPECT_TRUE(r.sheets[0].byPrintOut);
  ASSERT_EQ(2u, r.sheets[0].images.size());
  // On the 2x4 sheet the later image at top 0 is above the first one at top 2.
  EXPECT_EQ(0x50, At(r.sheets[0], 0, 0));
  EXPECT_EQ(0x30, At(r.sheets[0], 0, 2));
  EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x31, 16, 0, 0, 0}), Ask(JobQuery52(1)));
  // Other bytes after the print-out's head are no print-out.
  EXPECT_TRUE(Ask({0x1B, 0x42, 0x51, 0x31, 0x00, 0x00}).empty());
  // A refused print-out is not added to printOuts and counts as unanswered.
  EXPECT_EQ(3u, printer.record().printOuts.size());
  EXPECT_EQ(1u, printer.record().unanswered);
}

TEST_F(Family52Test, TheMemoryCheckAnswersInTurnAndKeepsTheLast) {
  // After the list runs out the last answer repeats, so seven checks get the six answers and then
  // (0, 0) again.
  printer.Update([](Printer52State& s) { s.memoryAnswers = {{1, 0}, {0, 0xFF}, {3, 0}, {4, 0}, {0xFF, 0}, {0, 0}}; });
  Bytes check(512, 0);
  check[0] = 0x1B, check[1] = 'G', check[2] = 'D', check[3] = '3', check[5] = 0x33, check[6] = 0x07;
  const std::vector<std::pair<uint8_t, uint8_t>> expected = {{1, 0},    {0, 0xFF}, {3, 0}, {4, 0},
                                                             {0xFF, 0}, {0, 0},    {0, 0}};
  for (auto [state, detail] : expected) {
    EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x33, state, detail}), Ask(check));
  }
  const auto checks = printer.record().memoryChecks;
  ASSERT_EQ(expected.size(), checks.size());
  // The record keeps bytes 4..511 of each check block.
  EXPECT_EQ(Bytes(check.begin() + 4, check.end()), checks[0]);
  // Model 2600's 24-byte check is not this printer's.
  EXPECT_TRUE(Ask(Bytes(check.begin(), check.begin() + 24)).empty());
}

TEST_F(Family52Test, InkSkipsAndCancelsAreCounted) {
  EXPECT_TRUE(Ask(kInkSkip).empty());
  EXPECT_TRUE(Ask(kInkSkip).empty());
  SendImage({});
  // The cancel in the form the command list gives: its head, the word, then four zero bytes.
  EXPECT_TRUE(Ask({0x1B, 0x44, 0x43, 0x41, 0x4E, 0x43, 0x45, 0x4C, 0, 0, 0, 0}).empty());
  const sim::Record52 r = printer.record();
  EXPECT_EQ(2u, r.inkSkips);
  EXPECT_EQ(1u, r.cancels);
  // After the cancel, job 1 answers like a number never given out, all zeros.
  EXPECT_EQ((Bytes{0xE4, 0x47, 0x44, 0x31, 0, 0, 0, 0}), Ask(JobQuery52(1)));  // the cancel forgot the job
}

TEST_F(Family52Test, MoreDataThanTheHeaderAnnouncedDropsThePrint) {
  Bytes settings(512, 0), header(512, 0);
  settings[0] = 0x1B, settings[1] = 'S', settings[2] = 'P', settings[3] = '0';
  // The header announces a 1x1 image, three bytes of pixels.
  header[0] = 0x1B, header[1] = 'Z', header[2] = 'T', header[3] = 0x01, header[11] = 1, header[13] = 1;
  ASSERT_TRUE(Send(settings));
  ASSERT_TRUE(Send(header));
  // Four bytes is one more than announced, so the print is refused and never recorded.
  ASSERT_TRUE(Send(Bytes(4, 0)));
  const sim::Record52 r = printer.record();
  EXPECT_EQ(1u, r.refusedPrints);
  EXPECT_TRUE(r.prints.empty());
}

TEST(Family52Catalog, TheNameCreatesThePrinterAndTheDaemonGivesItsFolder) {
  EXPECT_NE(nullptr, std::dynamic_pointer_cast<Family52>(sim::MakeFamily("model52")));
  EXPECT_EQ(0x0045, sim::FamilyProductId("model52"));
  // The usage text lists the family with its product id.
  EXPECT_NE(std::string::npos, sim::DaemonUsage().find("\n  0045  Fendral           model52\n"));
  TempFolder prints;
  sim::DaemonConfig config;
  std::string error;
  ASSERT_TRUE(
      sim::ParseDaemonArguments({"--output", prints.path(), "--device", "5C0052 model52 7f3e:0045"}, &config, &error))
      << error;
  auto family = std::dynamic_pointer_cast<Family52>(config.devices.at(0).functions.at(0).family);
  ASSERT_NE(nullptr, family);
  // The --output folder reaches the printer's state as printOutputFolder.
  EXPECT_EQ(prints.path(), family->state().printOutputFolder);
}

}  // namespace
}  // namespace qx::testing
