// The virtual model-16 printer, driven with raw transfers: its replies, its settings, the print
// intake, its buffers and life counter over time, its faults and the pictures it writes.
#include "sim/model16/family16.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/testing/isolated_env.h"
#include "sim/family_catalog.h"
#include "sim/record_bound.h"

namespace qx::testing {
namespace {

using sim::Family16;
using Bytes = std::vector<uint8_t>;

// The bytes of `s`, with no terminator.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Builds a 32-byte command: ESC 'P', the name padded to 6, the argument to 16, then an 8-byte
// length field, blank by default.
Bytes Block(const std::string& name, const std::string& argument, const std::string& length = std::string(8, ' ')) {
  return Text("\x1BP" + name + std::string(6 - name.size(), ' ') + argument + std::string(16 - argument.size(), ' ') +
              length);
}
// Zero-padded to eight digits, as a command's length field and a reply's count need.
std::string Digits(size_t n) {
  char d[16];
  std::snprintf(d, sizeof d, "%08zu", n);
  return d;
}

// A plane file as the host sends it, every pixel `fill` except pixel (0, 0) = `corner`.
Bytes PlaneFile(uint32_t height, uint8_t fill, uint8_t corner, uint32_t width = 2560) {
  // The pixel area is always sized for 2560 columns, so a file with another width in its header
  // still has a consistent length and fails only the width check.
  Bytes file(1088 + static_cast<size_t>(2560) * height, fill);
  const auto le32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  // The header is zeroed first, so unset fields such as compression read as 0.
  std::fill(file.begin(), file.begin() + 1088, 0);
  file[0] = 'B';
  file[1] = 'M';
  le32(2, static_cast<uint32_t>(file.size()));
  le32(10, 1088);
  le32(14, 40);
  le32(18, width);
  le32(22, height);
  file[26] = 1;
  file[28] = 8;
  // The same resolution value goes into both fields; DecodePlane16 keeps only the vertical one.
  le32(38, 11808);
  le32(42, 11808);
  le32(46, 256);
  for (uint32_t i = 0; i < 256; ++i) file[54 + 4 * i] = file[55 + 4 * i] = file[56 + 4 * i] = static_cast<uint8_t>(i);
  // Offset 1088 is the first sample: row 0, column 0, which is the print's bottom-left pixel.
  file[1088] = corner;
  return file;
}

class Family16Test : public IsolatedTest {
 protected:
  // The serial gives the picture file names their stem, as in "M16SIM_print1.png".
  Family16Test() : IsolatedTest(100) { identity.serial = "M16SIM"; }

  bool Send(const Bytes& transfer) {
    // A new context per transfer, but over the same pending deque, so replies pile up until Reply
    // takes them.
    sim::FamilyContext context(identity, pending);
    return printer.OnBulkOut(transfer, context);
  }
  // The next reply's text, read as the host does: eight digits, then that many bytes.
  std::string Reply() {
    // The markers let a missing or cut reply show up as a plain mismatch in EXPECT_EQ.
    if (pending.size() < 8) return "<none>";
    const std::string digits(pending.begin(), pending.begin() + 8);
    const size_t n = std::stoul(digits);
    if (pending.size() < 8 + n) return "<short>";
    std::string text(pending.begin() + 8, pending.begin() + 8 + static_cast<std::ptrdiff_t>(n));
    pending.erase(pending.begin(), pending.begin() + 8 + static_cast<std::ptrdiff_t>(n));
    // The digits are returned with the text, so each expectation also checks the count.
    return digits + text;
  }
  std::string Ask(const std::string& name, const std::string& argument) {
    EXPECT_TRUE(Send(Block(name, argument)));
    return Reply();
  }
  void SendPrint(uint32_t height = 2) {
    const char* names[] = {"YPLANE", "MPLANE", "CPLANE"};
    for (int p = 0; p < 3; ++p) {
      // Planes are filled with 0x10, 0x20 and 0x30, and their corners are 1, 2 and 3, so each
      // plane's samples can be told apart.
      const Bytes file = PlaneFile(height, static_cast<uint8_t>(0x10 * (p + 1)), static_cast<uint8_t>(p + 1));
      ASSERT_TRUE(Send(Block("IMAGE", names[p], Digits(file.size()))));
      // The data in two parts, as the host's chunks come.
      ASSERT_TRUE(Send(Bytes(file.begin(), file.begin() + 1000)));
      ASSERT_TRUE(Send(Bytes(file.begin() + 1000, file.end())));
    }
    ASSERT_TRUE(Send(Block("CNTRL", "START")));
  }

  sim::FunctionIdentity identity;
  std::deque<uint8_t> pending;
  Family16 printer;
};

TEST_F(Family16Test, QueriesAreAnsweredInTheirFraming) {
  printer.Update([](sim::Printer16State& s) {
    s.mediaNumber = 7;
    s.sheetsLeft = 3;
    s.lifeCounter = 4321;
    s.firmware = "V1.02";
  });
  struct Case {
    const char* name;
    const char* argument;
    std::string reply;
  };
  const Case cases[] = {
      {"INFO", "MEDIA", "00000004MT7\r"},
      {"INFO", "FREE_PBUFFER", "00000005FPB2\r"},
      {"INFO", "MQTY", "00000007MQTY53\r"},
      {"INFO", "FVER", "00000006V1.02\r"},
      {"MNT_RD", "COUNTER_LIFE", "00000007CL4321\r"},
      {"STATUS", "", "000000020\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(c.reply, Ask(c.name, c.argument));
  }
  // MEDIA was asked once; the misspelt and malformed commands below are not counted as queries.
  EXPECT_EQ(1u, printer.queries("MEDIA"));
  // A misspelt or malformed command gets nothing.
  EXPECT_TRUE(Send(Block("INFO", "MEDIUM")));
  EXPECT_TRUE(Send(Text("\x1BQINFO  MEDIA                   ")));
  EXPECT_TRUE(Send(Block("INFO", "MEDIA", "0000000x")));
  EXPECT_TRUE(pending.empty());
  // MEDIUM reaches Serve unmatched; the wrong ESC letter and the non-digit length fail decoding.
  EXPECT_EQ(3u, printer.unansweredCommands());
}

TEST_F(Family16Test, TheSecondBuildsKindFillsEachReplyToTheSizeItsHostReads) {
  printer.Update([](sim::Printer16State& s) {
    s.kind = sim::Printer16Kind::kSecondBuild;
    s.mediaNumber = 7;
    s.sheetsLeft = -5;
    s.lifeCounter = 4321;
    s.firmware = "V1.02";
  });
  const auto padded = [](const std::string& text, size_t size) {
    std::string reply = text + '\r';
    reply.resize(size, '\0');
    return Digits(size) + reply;
  };
  struct Case {
    const char* name;
    const char* argument;
    std::string reply;
  };
  const Case cases[] = {
      {"INFO", "MEDIA", padded("MT7", 8)},
      {"INFO", "FREE_PBUFFER", padded("FPB2", 8)},
      {"INFO", "MQTY", padded("MQTY-5", 12)},  // the sheets as they are
      {"INFO", "FVER", padded("V1.02", 256)},
      {"MNT_RD", "COUNTER_LIFE", padded("CL4321", 12)},
      {"STATUS", "", padded("0", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(c.reply, Ask(c.name, c.argument));
  }
  // A number too long for its size goes out whole, for the host to refuse.
  printer.Update([](sim::Printer16State& s) { s.lifeCounter = 4000000000u; });
  // The second build pads nothing in this case and sends the counter unpadded.
  EXPECT_EQ("00000013CL4000000000\r", Ask("MNT_RD", "COUNTER_LIFE"));

  // Asked right after the print start, the counters show the print taken and not yet printed.
  printer.Update([](sim::Printer16State& s) { s.lifeCounter = 10; });
  SendPrint();
  // One buffer is held by the print just taken; the life counter rises only after the default 5000
  // ms print time, and the status shows printing.
  EXPECT_EQ(padded("FPB1", 8), Ask("INFO", "FREE_PBUFFER"));
  EXPECT_EQ(padded("CL10", 12), Ask("MNT_RD", "COUNTER_LIFE"));
  EXPECT_EQ(padded("1", 8), Ask("STATUS", ""));
}

TEST_F(Family16Test, SettingsAreKeptAndGoWithThePrint) {
  ASSERT_TRUE(Send(Block("CNTRL", "OVERCOAT", "00000008")));
  // A block may come as its own transfer; it is matched to the command before it.
  ASSERT_TRUE(Send(Text("00000001")));
  ASSERT_TRUE(Send(Block("IMAGE", "MULTICUT", "00000008")));
  ASSERT_TRUE(Send(Text("00000020")));
  EXPECT_EQ(1, printer.state().overcoat);
  EXPECT_EQ(20, printer.state().multiCut);
  SendPrint();
  const auto prints = printer.prints();
  ASSERT_EQ(1u, prints.size());
  EXPECT_EQ(1, prints[0].overcoat);
  EXPECT_EQ(20, prints[0].multiCut);
  ASSERT_EQ(3u, prints[0].planes.size());
  for (uint8_t p = 0; p < 3; ++p) {
    EXPECT_EQ(2u, prints[0].planes[p].height);
    // samples[0] is the plane's corner, p + 1; samples[1] is its fill.
    EXPECT_EQ(p + 1, prints[0].planes[p].samples[0]);
    EXPECT_EQ(0x10 * (p + 1), prints[0].planes[p].samples[1]);
  }
  // A setting whose data are not eight digits is refused.
  ASSERT_TRUE(Send(Block("CNTRL", "OVERCOAT", "00000008")));
  // Refused, so the overcoat kept from before stays at 1.
  EXPECT_FALSE(Send(Text("0000000A")));
  EXPECT_EQ(1, printer.state().overcoat);
}

TEST_F(Family16Test, PrintInputItCannotTakeIsRefused) {
  struct Case {
    const char* name;
    Bytes file;
    const char* argument;
  };
  Bytes wrongPalette = PlaneFile(2, 0, 0);
  // Changes one palette entry's first byte, so that entry no longer holds its index.
  wrongPalette[54 + 4 * 7] = 9;
  Bytes lying = PlaneFile(2, 0, 0);
  // Flips the low bit of the stored file size, so it no longer matches the bytes sent.
  lying[2] ^= 1;
  const Case cases[] = {
      {"not 2560 wide", PlaneFile(2, 0, 0, 2448), "YPLANE"},
      {"not grey", wrongPalette, "YPLANE"},
      {"length differs from its header", lying, "YPLANE"},
      {"second plane first", PlaneFile(2, 0, 0), "MPLANE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Send(Block("IMAGE", c.argument, Digits(c.file.size()))));
    EXPECT_FALSE(Send(c.file));
  }
  EXPECT_FALSE(Send(Block("CNTRL", "START")));
  // Four refused planes plus the start refused without three planes.
  EXPECT_EQ(5u, printer.refusals().size());
  EXPECT_TRUE(printer.prints().empty());
}

TEST_F(Family16Test, APrintHoldsABufferUntilItHasPrinted) {
  constexpr uint32_t kPrintTime = 20000;
  printer.Update([](sim::Printer16State& s) {
    s.printTimeMs = kPrintTime;
    s.lifeCounter = 10;
  });
  SendPrint();
  // The first print began by now.
  const uint32_t started = plat::GetTickCount();
  SendPrint();
  // Two prints fill both default buffers.
  EXPECT_EQ("00000005FPB0\r", Ask("INFO", "FREE_PBUFFER"));
  EXPECT_EQ("000000021\r", Ask("STATUS", ""));
  // A third print has no buffer to go to.
  EXPECT_FALSE(Send(Block("CNTRL", "START")));
  while (plat::GetTickCount() - started < kPrintTime + 2000) plat::Sleep(50);
  // 22 s on, the first print has ended and the second runs from its end, holding one buffer.
  EXPECT_EQ("00000005FPB1\r", Ask("INFO", "FREE_PBUFFER"));
  EXPECT_EQ("00000005CL11\r", Ask("MNT_RD", "COUNTER_LIFE"));
  // prints() does not advance the clock; the last Ask left the second print still running.
  EXPECT_FALSE(printer.prints()[1].printed);
  // The second prints after the first.
  while (plat::GetTickCount() - started < 2 * kPrintTime + 2000) plat::Sleep(50);
  // The second ends 40 s after the first began, within the 42 s waited.
  EXPECT_EQ("00000005CL12\r", Ask("MNT_RD", "COUNTER_LIFE"));
  EXPECT_EQ("000000020\r", Ask("STATUS", ""));
  const auto prints = printer.prints();
  ASSERT_EQ(2u, prints.size());
  EXPECT_TRUE(prints[0].printed && prints[1].printed);
}

TEST_F(Family16Test, ALongRunKeepsTheLatestPrintsAndRefusalsOnly) {
  printer.Update([](sim::Printer16State& s) {
    // With no print time each Advance finishes every job, so the buffers never fill.
    s.printTimeMs = 0;
    s.printBuffers = 1000;
  });
  constexpr uint32_t kPrints = sim::kKeptPrintRecords + 9;
  for (uint32_t i = 0; i < kPrints; ++i) SendPrint();
  for (size_t i = 0; i < sim::kKeptRecordEntries + 3; ++i) EXPECT_FALSE(Send(Block("CNTRL", "START")));
  const auto prints = printer.prints();
  ASSERT_EQ(prints.size(), sim::kKeptPrintRecords);
  // The numbers still count every print taken.
  EXPECT_EQ(prints.front().sequence, kPrints - sim::kKeptPrintRecords + 1);
  EXPECT_EQ(prints.back().sequence, kPrints);
  // The extra three refusals are trimmed away.
  EXPECT_EQ(printer.refusals().size(), sim::kKeptRecordEntries);
}

TEST_F(Family16Test, FaultsShowStuckBuffersAndAnErrorStatus) {
  printer.Update([](sim::Printer16State& s) {
    s.buffersStuck = true;
    s.errorStatus = 1100;
    s.printTimeMs = 100;
  });
  EXPECT_EQ("00000005FPB0\r", Ask("INFO", "FREE_PBUFFER"));
  // The set status replaces ready; its four digits and the CR make the count 5.
  EXPECT_EQ("000000051100\r", Ask("STATUS", ""));
  const uint32_t before = printer.state().lifeCounter;
  plat::Sleep(500);
  // Half a second is five print times, yet stuck buffers keep the counter still.
  EXPECT_EQ("00000007CL" + std::to_string(before) + "\r", Ask("MNT_RD", "COUNTER_LIFE"));
}

TEST_F(Family16Test, APrintIsWrittenAsAPicture) {
  TempFolder folder;
  printer.Update([&](sim::Printer16State& s) { s.printOutputFolder = folder.path(); });
  SendPrint(3);
  const auto prints = printer.prints();
  ASSERT_EQ(1u, prints.size());
  ASSERT_EQ(1u, prints[0].files.size());
  // The file name comes from the serial and the print's sequence, 1 for the first.
  EXPECT_EQ(folder.path() + "M16SIM_print1.png", prints[0].files[0]);
  std::ifstream png(prints[0].files[0], std::ios::binary);
  char magic[4] = {};
  png.read(magic, 4);
  // A PNG file begins with the bytes 0x89 'P' 'N' 'G'.
  EXPECT_EQ(std::string("\x89PNG", 4), std::string(magic, 4));
  // The picture's bottom-left pixel is the planes' first sample: red from the third plane.
  const std::vector<uint8_t> rgb = sim::PrintPictureRgb16(prints[0]);
  // With height 3 the bottom row is row 2: 2 × 2560 pixels of 3 bytes each.
  const size_t bottomLeft = static_cast<size_t>(2) * 2560 * 3;
  const auto pixel = [&](size_t at) { return std::vector<uint8_t>(rgb.begin() + at, rgb.begin() + at + 3); };
  // Red is 3 from the third plane's corner, green 2 from the second's, and blue 1 from the
  // first's.
  EXPECT_EQ((std::vector<uint8_t>{3, 2, 1}), pixel(bottomLeft));
  // The top-left pixel comes from the last row sent, which holds only fill values.
  EXPECT_EQ((std::vector<uint8_t>{0x30, 0x20, 0x10}), pixel(0));
}

TEST(Family16Kinds, TheCatalogNamesThePrinterOfEachKind) {
  struct Case {
    const char* name;
    sim::Printer16Kind kind;
  };
  const Case cases[] = {{"16", sim::Printer16Kind::kFullBuild}, {"16-second", sim::Printer16Kind::kSecondBuild}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto family = std::dynamic_pointer_cast<Family16>(sim::MakeFamily(c.name));
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(c.kind, family->state().kind);
    // Both kinds sit at the same product id.
    EXPECT_EQ(sim::kProductId16, sim::FamilyProductId(c.name));
  }
}

}  // namespace
}  // namespace qx::testing
