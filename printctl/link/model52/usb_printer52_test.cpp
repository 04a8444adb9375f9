// Model 52's command set: the bytes of every command, the address block of printer memory, what each
// reply gives, the error numbers' codes, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "link/model52/printer_error_table52.h"
#include "link/model52/printer_memory_block52.h"
#include "link/model52/usb_printer52_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter52;
using printctl::MemoryStatus;
using printctl::PrinterErrorInfo;
using printctl::PrinterJobStatus;
using Bytes = std::vector<uint8_t>;

using Printer52Test = Printer52LinkTest;

// ESC "a" "6" `kind`, then the address block of `area`, `length` and `address`, then `data`.
Bytes MemoryFrame(uint8_t kind, uint8_t area, uint32_t length, uint32_t address, const Bytes& data = {}) {
  // The frame opens with ESC 'a' '6' and the kind byte, then the area letter beside its one's
  // complement; for area 'E' (0x45) that pair is 0x45 0xBA.
  Bytes frame{0x1B, 0x61, 0x36, kind, area, static_cast<uint8_t>(~area)};
  // Length goes before address, and each is followed later by its complement, so the address block
  // is 2 + 4 × 4 = 18 bytes after the kind byte.
  for (uint32_t v : {length, address, ~length, ~address}) {
    // Each 32-bit field is written high byte first: a length of 4 gives 00 00 00 04 and an address
    // of 0x0710 gives 00 00 07 10.
    for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<uint8_t>(v >> shift));
  }
  frame.insert(frame.end(), data.begin(), data.end());
  return frame;
}

TEST(Printer52Memory, TheAddressBlockIs18BytesWithEachFieldBesideItsComplement) {
  const Bytes example{0x1B, 0x61, 0x36, 0x36, 0x45, 0xBA, 0x00, 0x00, 0x00, 0x04, 0x00,
                      0x00, 0x07, 0x10, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0xF8, 0xEF};
  // The block's initializer takes area, address, length in that order, while the wire carries the
  // length before the address; here 00 00 00 04 precedes 00 00 07 10.
  const auto read = printctl::MakeMemoryReadCommand({'E', 0x0710, 4});
  EXPECT_EQ(example, Bytes(read.begin(), read.end()));

  // The block fills exactly its 18 bytes: the guard bytes around it stay.
  uint8_t block[22];
  // 0x5A guards sit two bytes before and two after the 18-byte block, so a write one byte too far
  // or too early changes a guard.
  std::memset(block, 0x5A, sizeof block);
  printctl::MakeMemoryBlock(block + 2, {'A', 0x12345678, 0x00010203});
  // Length 0x00010203 comes first, then address 0x12345678, then their complements 0xFFFEFDFC and
  // 0xEDCBA987.
  const Bytes expected{0x5A, 0x5A, 0x41, 0xBE, 0x00, 0x01, 0x02, 0x03, 0x12, 0x34, 0x56,
                       0x78, 0xFF, 0xFE, 0xFD, 0xFC, 0xED, 0xCB, 0xA9, 0x87, 0x5A, 0x5A};
  EXPECT_EQ(expected, Bytes(block, block + sizeof block));

  // 300 is 0x012C, and memory data goes low byte first, hence 0x2C 0x01.
  const uint8_t data[] = {0x2C, 0x01};
  // A write uses kind '0' (0x30) instead of '6', and the data follows the block directly with
  // nothing between.
  const Bytes sleep{0x1B, 0x61, 0x36, 0x30, 0x45, 0xBA, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
                    0x02, 0x05, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFD, 0xFA, 0x2C, 0x01};
  EXPECT_EQ(sleep, printctl::MakeMemoryWriteCommand({'E', 0x0205, 2}, data));
}

TEST(Printer52Codes, EachErrorNumberOfThePrinterHasItsLibraryCode) {
  struct Case {
    uint16_t number;
    int32_t code;
  };
  // Each 0x26xx number maps to 1014, but the neighbours 0x25FF and 0x2700 fall outside that row
  // and get 1109. That is the same code the table gives every number it does not hold, and the
  // 0x6xxx rows give it as well.
  const Case cases[] = {
      {0x0000, 0},    {0x2120, 1001}, {0x2130, 1001}, {0x2200, 1002}, {0x4091, 1003}, {0x4191, 1003},
      {0x4291, 1003}, {0x4293, 1003}, {0x4391, 1003}, {0x4393, 1003}, {0x4491, 1003}, {0x4492, 1003},
      {0x4493, 1003}, {0x3490, 1004}, {0x3590, 1004}, {0x2300, 1006}, {0x2390, 1008}, {0x2900, 1013},
      {0x2910, 1013}, {0x2600, 1014}, {0x2601, 1014}, {0x26AB, 1014}, {0x26FF, 1014}, {0x2190, 1015},
      {0x2202, 1016}, {0x2100, 1017}, {0x2110, 1017}, {0x7054, 1103}, {0x7092, 1103}, {0x7192, 1103},
      {0x7194, 1103}, {0x7392, 1103}, {0x7452, 1103}, {0x7552, 1103}, {0x2FFF, 1106}, {0x6000, 1109},
      {0x6001, 1109}, {0x6002, 1109}, {0x6003, 1109}, {0x6004, 1109}, {0x6010, 1109}, {0x6011, 1109},
      {0x6012, 1109}, {0x6013, 1109}, {0x6020, 1109}, {0x6100, 1109}, {0x6110, 1109}, {0x6111, 1109},
      {0x6200, 1109}, {0x6210, 1109}, {0x6220, 1109}, {0x6300, 1109}, {0x6310, 1109}, {0x6320, 1109},
      {0x6400, 1109}, {0x6500, 1109}, {0x6510, 1109}, {0x6520, 1109}, {0x6530, 1109}, {0x6540, 1109},
      {0x6600, 1109}, {0x6610, 1109}, {0x6620, 1109}, {0x6700, 1109}, {0x6800, 1109}, {0x6890, 1109},
      {0x6900, 1109}, {0x6910, 1109}, {0x2800, 1111}, {0x2810, 1111}, {0x2990, 1112}, {0x3190, 1113},
      {0x3290, 1113}, {0x3390, 1113}, {0x3690, 1113}, {0x3790, 1113}, {0x8400, 1300}, {0x8300, 1310},
      {0x8900, 1311}, {0x8100, 1320}, {0x8500, 1321}, {0x8200, 1322},
      // Numbers the table does not hold, a row's neighbours and the mask row's edges among them.
      {0x2101, 1109}, {0x25FF, 1109}, {0x2700, 1109}, {0x0001, 1109}, {0x8901, 1109}, {0xFFFF, 1109},
      {0x2FFE, 1109}, {0x4092, 1109},
  };
  for (const Case& c : cases) {
    // The number is traced in hex so that a failing case can be matched to its table row.
    SCOPED_TRACE(::testing::Message() << std::hex << c.number);
    EXPECT_EQ(c.code, printctl::PrinterErrorToErrorCode(c.number));
  }
  // Every row of the table is among the cases above: a row added or lost shows here.
  size_t listed = 0;
  // The any_of adds 0 or 1 per row, so listed counts the rows whose number some case names; it
  // equals the table size only when every row is covered.
  for (const auto& row : printctl::PrinterErrorTable52) {
    listed += std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.number == row.number; });
  }
  EXPECT_EQ(printctl::PrinterErrorTable52.size(), listed);
}

TEST(Printer52Codes, AJobEndsByItsStateWithTheCodeOfItsEnd) {
  // Each row gives a job state, the job's error, whether the job counts as ended and the code
  // expected. For example, state 128 ends with the job's own error 1002, state 0 ends with 1330
  // and states 96 and 255 end with 1331 whatever the error.
  ExpectJobEnds(&CUSBPrinter52::JobStatusToErrorCode, {
      {0, 1002, true, 1330}, {16, 7, false, 0},   {32, 0, false, 0},       {80, 1002, false, 0},
      {128, 0, true, 0},     {128, 1002, true, 1002}, {144, 0, true, 0},   {144, 1109, true, 1109},
      {96, 0, true, 1331},   {255, 9, true, 1331},
  });
}

TEST(Printer52Codes, TheSettingsCodesOfThisModelConvertToTheirBytes) {
  struct Case {
    int16_t code;
    uint8_t printMode, colorTable, marginCut;
  };
  // Only 257, 261, 262 and 263 give a print mode byte (263 gives 0x82). Only 260 and -1 give a
  // colour table byte. Only 0 gives a margin cut flag of 1; every other code gives 0 for all
  // three.
  const Case cases[] = {
      {257, 3, 0, 0}, {261, 2, 0, 0}, {262, 1, 0, 0}, {263, 0x82, 0, 0}, {260, 0, 2, 0},
      {-1, 0, 1, 0},  {0, 0, 0, 1},   {1, 0, 0, 0},   {258, 0, 0, 0},    {264, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.printMode, CUSBPrinter52::ConvertPrintModeCode(c.code));
    EXPECT_EQ(c.colorTable, CUSBPrinter52::ConvertColorTableCode(c.code));
    EXPECT_EQ(c.marginCut, CUSBPrinter52::ConvertMarginCutFlag(c.code));
  }
}

QXAPrinterParams SampleParams() {
  // The fields have distinct high and low bytes so that a swapped or dropped byte shows in the
  // settings block.
  QXAPrinterParams p{};
  p.printPixel[0] = 0x0734;
  p.printPixel[1] = 0x04D8;
  p.printOut = 0x0101;
  p.rewind = 2;
  p.inkSkip = 3;
  p.printCount = 0x0104;
  p.marginCut = 0;
  p.cutType = 0x0205;
  p.cutlist1 = 0x0102;
  p.cutlist2 = 0x0304;
  p.cutlist3 = 0x0506;
  p.cutlist4 = 0x0708;
  p.cutlist5 = 0x090A;
  p.cutlist6 = 0x0B0C;
  p.cutlist7 = 0x0D0E;
  // A negative entry goes out as two's complement: -2 becomes FF FE in the settings block.
  p.cutlist8 = -2;
  // In the settings block each two-byte cut list entry is followed by 01 00 where its margincut is
  // 0 and by 00 00 otherwise, so 0, 1, 0, 5, 0, -1, 0, 2 give 1, 0, 1, 0, 1, 0, 1, 0.
  p.margincut1 = 0;
  p.margincut2 = 1;
  p.margincut3 = 0;
  p.margincut4 = 5;
  p.margincut5 = 0;
  p.margincut6 = -1;
  p.margincut7 = 0;
  p.margincut8 = 2;
  p.mirror = 1;
  p.border = 0x0106;
  p.fixSW = 1;
  return p;
}

QXAImageEffectParams SampleEffect() {
  QXAImageEffectParams e{};
  e.overcoatMode = 261;
  // Print mode 263 and colour table 260 convert to 0x82 and 0x02, the pair visible near the end of
  // the settings block.
  e.printMode = 263;
  e.ColorTabel = 260;
  e.sharpnessH = 0x0109;
  e.sharpnessV = -1;
  e.lut = 0x0107;
  e.autoContrast = 8;
  return e;
}

// The settings block of SampleParams and SampleEffect, bytes 4 on.
const Bytes kSampleSettings{0x00, 0x33, 0x07, 0x34, 0x04, 0xD8, 0x01, 0x02, 0x03, 0x04, 0x01, 0x05,
                            0x01, 0x02, 0x01, 0x00, 0x03, 0x04, 0x00, 0x00, 0x05, 0x06, 0x01, 0x00,
                            0x07, 0x08, 0x00, 0x00, 0x09, 0x0A, 0x01, 0x00, 0x0B, 0x0C, 0x00, 0x00,
                            0x0D, 0x0E, 0x01, 0x00, 0xFF, 0xFE, 0x00, 0x00, 0x03, 0x82, 0x02, 0x09,
                            0x00, 0x07, 0x08, 0x01, 0x06};

Bytes Block(std::initializer_list<uint8_t> head, const Bytes& rest = {}) {
  Bytes block(head);
  block.insert(block.end(), rest.begin(), rest.end());
  // Blocks are compared at their full 512 bytes, with zeros after the given head and fields.
  block.resize(512, 0);
  return block;
}

TEST(Printer52Blocks, TheSettingsAndImageHeaderBlocksHoldTheirFieldsAndZerosElsewhere) {
  const QXAPrinterParams p = SampleParams();
  const QXAImageEffectParams e = SampleEffect();
  uint8_t block[512];
  // The 0xCC fill means any byte the command builder leaves unwritten fails against the zeros
  // Block expects.
  std::memset(block, 0xCC, sizeof block);
  CUSBPrinter52::MakeSPCommand(block, &p, &e);
  EXPECT_EQ(Block({0x1B, 0x53, 0x50, 0x30}, kSampleSettings), Bytes(block, block + 512));

  // The rectangle {16, 32, 1016, 232} appears in the header as 00 10, 00 20, then 03 E8 (1000 =
  // 1016 − 16) and 00 C8 (200 = 232 − 32).
  QXDBandImageParams band{nullptr, 0, {16, 32, 1016, 232}};
  std::memset(block, 0xCC, sizeof block);
  CUSBPrinter52::MakeZTCommand(block, &band, &p);
  EXPECT_EQ(Block({0x1B, 0x5A, 0x54, 0x01, 0x00, 0x09, 0x00, 0x10, 0x00, 0x20, 0x03, 0xE8, 0x00, 0xC8, 0x01}),
            Bytes(block, block + 512));
}

TEST_F(Printer52Test, EachDirectQuerySendsItsFrameAndTakesItsValuesFromTheirPlaces) {
  // Each case gives the frame the printer must receive, the scripted reply and a check that
  // returns the values it read as text for the failure message.
  const std::vector<DirectCase<CUSBPrinter52>> cases = {
      {"serial number",
       MemoryFrame('6', 'A', 6, 0x30),
       MemoryReply('A', {'5', '2', 'A', 'B', 'C', 'D'}),
       [](CUSBPrinter52& p, auto* l, std::string* got) {
         // The serial number is read from area A at 0x30 with length 6, and the six characters
         // come back without a terminator.
         char out[6];
         const bool ok = p.Get_iSerialNumber(l, out, 6);
         *got = std::string(out, 6);
         return ok && *got == "52ABCD";
       }},
      {"media type",
       {0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x01, 0x2A},
       ItemReply({0x11, 0x22, 0x33}, 14),
       [](CUSBPrinter52& p, auto* l, std::string* got) {
         // reserved is preset to 99 to show GetMediaType writes only the type and code. Those come
         // from the second and third item bytes, so 0x11 is passed over.
         QX4MediaInfo m{0, 0, 99};
         const bool ok = p.GetMediaType(l, &m);
         *got = std::to_string(m.mediaType) + "/" + std::to_string(m.mediaCode) + "/" + std::to_string(m.reserved);
         return ok && m.mediaType == 0x22 && m.mediaCode == 0x33 && m.reserved == 99;
       }},
      {"media info",
       {0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x01, 0x2A},
       ItemReply({0, 0, 0, 0, 0, 0, 0x01, 0x2C}, 14),
       [](CUSBPrinter52& p, auto* l, std::string* got) {
         // The sheet count is taken high byte first from item bytes 6 and 7: 0x01 0x2C is 300.
         QX4PaperRemain r{0, 7, 7};
         const bool ok = p.GetMediaInfo(l, &r);
         *got = std::to_string(r.restSheet) + "/" + std::to_string(r.restState);
         return ok && r.restSheet == 300 && r.restState == 0;
       }},
      {"job status with the printer's error number mapped",
       {0x1B, 0x47, 0x44, 0x31, 0x00, 0x00, 0x12, 0x34},
       {0xE4, 0x47, 0x44, 0x31, 0x90, 0x05, 0x22, 0x00},
       [](CUSBPrinter52& p, auto* l, std::string* got) {
         // The job number 0x1234 travels high byte first in the frame. The reply's head 0xE4
         // stands where the command had 0x1B, and its error number 0x2200 is mapped to 1002 as in
         // the table.
         PrinterJobStatus js{};
         const bool ok = p.GetJobStatus(l, 0x1234, &js);
         *got = std::to_string(js.state) + "/" + std::to_string(js.subState) + "/" + std::to_string(js.jobError);
         return ok && js.state == 0x90 && js.subState == 5 && js.jobError == 1002;
       }},
      {"error info",
       {0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x02, 0x16, 0x17},
       ItemReply({0x26, 0xAB, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 17),
       [](CUSBPrinter52& p, auto* l, std::string* got) {
         // The error information keeps its raw bytes: the first two hold the error number 0x26AB
         // unmapped, and byte 10 is the eleventh item byte.
         PrinterErrorInfo e{};
         const bool ok = p.GetPrinterErrorInfo(l, &e);
         *got = std::to_string(e.bytes[0] << 8 | e.bytes[1]) + "/" + std::to_string(e.bytes[10]);
         return ok && e.bytes[0] == 0x26 && e.bytes[1] == 0xAB && e.bytes[10] == 9;
       }},
      {"job number",
       {0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x01, 0x28},
       ItemReply({0x01, 0x02}, 6),
       [](CUSBPrinter52& p, auto* l, std::string* got) {
         // The job number is read high byte first: 0x01 0x02 is 0x0102.
         int32_t n = 0;
         const bool ok = p.GetJobNoFromPrinter(l, &n);
         *got = std::to_string(n);
         return ok && n == 0x0102;
       }},
  };
  ExpectDirectCases(cases);
}

TEST_F(Printer52Test, EachSelfContainedOperationSendsItsFrameOverALinkOfItsOwn) {
  // The value starts at -1 so that a getter reporting success without writing its output fails the
  // check.
  auto getter = [](bool (CUSBPrinter52::*get)(int32_t*, const QXDIDinfo*), int32_t expected) {
    return [get, expected](CUSBPrinter52& p, const QXDIDinfo* id) {
      int32_t value = -1;
      return (p.*get)(&value, id) && value == expected;
    };
  };
  // On writes, serial reporting 0 sends 0x80 and any other value such as 5 sends 0x00. Resume 0
  // sends 0x80 and 1 sends 0x00. Cut limit 0 sends 0x01 and -1 sends 0x00. The wait time keeps
  // only its low byte, and the sleep time sends two bytes low byte first.
  auto setter = [](bool (CUSBPrinter52::*set)(int32_t, const QXDIDinfo*), int32_t value) {
    return [set, value](CUSBPrinter52& p, const QXDIDinfo* id) { return (p.*set)(value, id); };
  };
  // On reads, both total counts are four bytes low byte first. Serial reporting gives 0 for 0x80
  // and 1 for 0x01. Resume gives 0 for 0x80 and 1 for 0x00. Cut limit gives 0 for 0x01 and 1 for
  // 0x80. GetSleep and GetResume also succeed with no output pointer.
  const std::vector<OwnLinkCase<CUSBPrinter52>> cases = {
      {"total count, low byte first",
       MemoryFrame('6', 'E', 4, 0x0710),
       MemoryReply('E', {0x04, 0x03, 0x02, 0x01}),
       [](CUSBPrinter52& p, const QXDIDinfo* id) {
         uint32_t n = 0;
         return p.GetTotalPrintCount(&n, id) && n == 0x01020304u;
       }},
      {"total count 2",
       MemoryFrame('6', 'E', 4, 0x0700),
       MemoryReply('E', {0x01, 0x00, 0x00, 0xFF}),
       [](CUSBPrinter52& p, const QXDIDinfo* id) {
         uint32_t n = 0;
         return p.GetTotalPrintCount2(&n, id) && n == 0xFF000001u;
       }},
      {"sleep 2C 01", MemoryFrame('6', 'E', 2, 0x0205), MemoryReply('E', {0x2C, 0x01}),
       getter(&CUSBPrinter52::GetSleep, 300)},
      {"sleep to no one", MemoryFrame('6', 'E', 2, 0x0205), MemoryReply('E', {0x2C, 0x01}),
       [](CUSBPrinter52& p, const QXDIDinfo* id) { return p.GetSleep(nullptr, id); }},
      {"serial reporting off", MemoryFrame('6', 'A', 1, 0x11), MemoryReply('A', {0x80}),
       getter(&CUSBPrinter52::Get_iSerial, 0)},
      {"serial reporting on", MemoryFrame('6', 'A', 1, 0x11), MemoryReply('A', {0x01}),
       getter(&CUSBPrinter52::Get_iSerial, 1)},
      {"resume off", MemoryFrame('6', 'E', 1, 0x0605), MemoryReply('E', {0x80}), getter(&CUSBPrinter52::GetResume, 0)},
      {"resume on", MemoryFrame('6', 'E', 1, 0x0605), MemoryReply('E', {0x00}), getter(&CUSBPrinter52::GetResume, 1)},
      {"resume to no one", MemoryFrame('6', 'E', 1, 0x0605), MemoryReply('E', {0x00}),
       [](CUSBPrinter52& p, const QXDIDinfo* id) { return p.GetResume(nullptr, id); }},
      {"cut limit off", MemoryFrame('6', 'E', 1, 0x0705), MemoryReply('E', {0x01}),
       getter(&CUSBPrinter52::GetCutLimit, 0)},
      {"cut limit on", MemoryFrame('6', 'E', 1, 0x0705), MemoryReply('E', {0x80}),
       getter(&CUSBPrinter52::GetCutLimit, 1)},
      {"wait time", MemoryFrame('6', 'E', 1, 0x0405), MemoryReply('E', {0xC8}),
       getter(&CUSBPrinter52::GetWaitTime, 200)},
      {"set serial reporting off", MemoryFrame('0', 'A', 1, 0x11, {0x80}), {}, setter(&CUSBPrinter52::Set_iSerial, 0)},
      {"set serial reporting on", MemoryFrame('0', 'A', 1, 0x11, {0x00}), {}, setter(&CUSBPrinter52::Set_iSerial, 5)},
      {"set resume off", MemoryFrame('0', 'E', 1, 0x0605, {0x80}), {}, setter(&CUSBPrinter52::SetResume, 0)},
      {"set resume on", MemoryFrame('0', 'E', 1, 0x0605, {0x00}), {}, setter(&CUSBPrinter52::SetResume, 1)},
      {"set cut limit off", MemoryFrame('0', 'E', 1, 0x0705, {0x01}), {}, setter(&CUSBPrinter52::SetCutLimit, 0)},
      {"set cut limit on", MemoryFrame('0', 'E', 1, 0x0705, {0x00}), {}, setter(&CUSBPrinter52::SetCutLimit, -1)},
      {"set wait time, its low byte", MemoryFrame('0', 'E', 1, 0x0405, {0x34}), {},
       setter(&CUSBPrinter52::SetWaitTime, 0x1234)},
      {"set sleep, low byte first", MemoryFrame('0', 'E', 2, 0x0205, {0x2C, 0x01}), {},
       [](CUSBPrinter52& p, const QXDIDinfo* id) { return p.SetSleep(300, id); }},
      {"hold the image", {0x1B, 0x42, 0x51, 0x31, 0x00, 0xFF}, {},
       [](CUSBPrinter52& p, const QXDIDinfo* id) { return p.FixImageorPrintOut(1, id); }},
      {"print the held sheet out", {0x1B, 0x42, 0x51, 0x32, 0x00, 0x00}, {},
       [](CUSBPrinter52& p, const QXDIDinfo* id) { return p.FixImageorPrintOut(0, id); }},
      {"ink skip", {0x1B, 0x45, 0x4A, 0x30, 0x00, 0x00}, {},
       [](CUSBPrinter52& p, const QXDIDinfo* id) { return p.InkSkip(id); }},
      {"cancel", {0x1B, 0x44, 0x43, 0x41, 0x4E, 0x43, 0x45, 0x4C, 0x00, 0x00, 0x00, 0x00}, {},
       [](CUSBPrinter52& p, const QXDIDinfo* id) { return p.JobCancel(id); }},
  };
  ExpectOwnLinkCases(cases);
}

// How often `line` stands in `text`.
size_t Count(const std::string& text, const std::string& line) {
  size_t n = 0;
  // Searching again from just past each match counts non-overlapping occurrences only.
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
  return n;
}

TEST_F(Printer52Test, AMemoryReadOfAnotherCommandAreaOrAFailedStatusIsRefusedWithError1) {
  CaptureLog();
  struct Case {
    const char* name;
    Bytes reply;
  };
  Bytes otherHead = MemoryReply('E', {0x2C, 0x01});
  // Byte 3 turns from '6' to '0', so the reply names another command while area and status stay
  // right.
  otherHead[3] = 0x30;
  const Case cases[] = {
      {"status 1", MemoryReply('E', {0x2C, 0x01}, 1)},
      {"area A for E", MemoryReply('A', {0x2C, 0x01})},
      {"another command's reply", otherHead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    family->AnswerNextWrite(c.reply);
    // The -7 preset shows that a refused read leaves the caller's value untouched.
    int32_t sleep = -7;
    EXPECT_FALSE(printer.GetSleep(&sleep, &id));
    EXPECT_EQ(1, printer.GetLastError());
    EXPECT_EQ(-7, sleep);
  }
  // Each of the three refusals writes exactly one log line.
  EXPECT_EQ(3u, Count(LogText(), "GetSleep Error : Command read cmp error.\r\n"));
  // The direct read of the serial number checks the same three.
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("serial number: ") + c.name);
    Bytes reply = c.reply;
    // The cases were built for area E, so swapping makes the good replies carry A; the wrong-area
    // case becomes E and stays wrong.
    reply[4] = reply[4] == 'E' ? 'A' : 'E';  // the serial number lives in area A
    // 28 bytes are the 22 of the reply head and skipped bytes plus the six characters of the
    // serial number.
    reply.resize(28, 'S');
    family->AnswerNextWrite(reply);
    char out[6];
    std::memset(out, '#', sizeof out);
    EXPECT_FALSE(printer.Get_iSerialNumber(link.get(), out, 6));
    EXPECT_EQ(1, printer.GetLastError());
    // Unlike GetSleep, a refused serial read clears all six bytes of the buffer to zero.
    EXPECT_EQ(std::string(6, '\0'), std::string(out, 6));
  }
  EXPECT_EQ(3u, Count(LogText(), "Get_iSerialNumber Error : Command read error(mismatched command part).\r\n"));
}

TEST_F(Printer52Test, TheSerialNumberGoesLeftAlignedIntoItsBufferAndANonPositiveLengthIsRefused) {
  // The buffer length decides the outcome: 10 gives the six characters and four zeros, 4 and 1 cut
  // the serial number short, and 0 or less is refused.
  ExpectSerialNumberCases(MemoryReply('A', {'5', '2', 'A', 'B', 'C', 'D'}), {
      {10, true, std::string("52ABCD\0\0\0\0", 10)},
      {6, true, "52ABCD"},
      {4, true, "52AB"},
      {1, true, "5"},
      {0, false, ""},
      {-1, false, ""},
      {-100, false, ""},
  });
}

TEST_F(Printer52Test, ThePrinterStatusMapsTheErrorNumberAndGivesAWarningOnlyWithoutAnError) {
  struct Case {
    uint16_t number;
    uint8_t state, detail, warning;
    int32_t lastError, printerStatus, detail2;
  };
  // The detail is state × 256 + detail byte. detail2 is the error number when there is one.
  // Without an error, warning 0x40 or 0x80 gives error 1011 and becomes detail2, while warning
  // 0x41 counts as none.
  const Case cases[] = {
      {0x0000, 0x50, 0x01, 0x00, 0, 1, 0},
      {0x0000, 0x20, 0x01, 0x00, 0, 0, 0},  // model 2600's printing state is not this model's
      {0x0000, 0x80, 0x10, 0x80, 1011, 3, 0x80},
      {0x0000, 0x80, 0x09, 0x40, 1011, 2, 0x40},
      {0x2200, 0x80, 0x10, 0x80, 1002, 3, 0x2200},
      {0x2101, 0x00, 0x00, 0x40, 1109, 0, 0x2101},
      {0x26AB, 0x50, 0x00, 0x00, 1014, 1, 0x26AB},
      {0x0000, 0x10, 0x10, 0x41, 0, 0, 0},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.number << "/" << int{c.state} << "/" << int{c.warning});
    device->ClearRecord();
    // The error number goes high byte first into the item data, and bytes 15, 16 and 17 are
    // overwritten with the state, detail and warning.
    Bytes reply = ItemReply({static_cast<uint8_t>(c.number >> 8), static_cast<uint8_t>(c.number)}, 18);
    reply[15] = c.state;
    reply[16] = c.detail;
    reply[17] = c.warning;
    family->AnswerNextWrite(reply);
    // reserved3 is preset to -1 to show the status call never writes it.
    QXDStatusInfo st{-1, -1, -1, -1};
    EXPECT_TRUE(printer.GetPrinterStatus(link.get(), &st));
    // The status frame asks for the three items 0x16, 0x17 and 0x1F, and ClearRecord makes this
    // case's frame the first one recorded.
    EXPECT_EQ((Bytes{0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x03, 0x16, 0x17, 0x1F}), Sent().at(0));
    EXPECT_EQ(c.lastError, printer.GetLastError());
    EXPECT_EQ(c.printerStatus, st.printerStatus);
    EXPECT_EQ(c.state * 256 + c.detail, st.detail);
    EXPECT_EQ(c.detail2, st.detail2);
    EXPECT_EQ(-1, st.reserved3);
  }
}

TEST_F(Printer52Test, TheMemoryCheckSendsTheSettingsBlockUnderItsOwnHead) {
  const QXAPrinterParams p = SampleParams();
  const QXAImageEffectParams e = SampleEffect();
  Open();
  // The reply's fifth and sixth bytes become the memory state 3 and detail 7.
  family->AnswerNextWrite({0xE4, 0x47, 0x44, 0x33, 0x03, 0x07});
  MemoryStatus ms{};
  ASSERT_TRUE(printer.GetMemoryStatus(link.get(), &p, &e, &ms)) << printer.GetLastError();
  EXPECT_EQ(3, ms.state);
  EXPECT_EQ(7, ms.detail);
  // The memory check sends the same 512-byte settings block as the print, under the head 1B 47 44
  // 33 instead of 1B 53 50 30.
  EXPECT_EQ(Block({0x1B, 0x47, 0x44, 0x33}, kSampleSettings), Sent().at(0));
}

TEST_F(Printer52Test, APrintIsThisModelsTwoBlocksAndThePackedRows) {
  const QXAPrinterParams p = SampleParams();
  const QXAImageEffectParams e = SampleEffect();
  std::vector<uint8_t> pixels(40 * 3);
  // Each 40-byte row holds 30 bytes of pixel data (10 pixels × 3) followed by 0xEE padding that
  // must never be sent.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 40 < 30 ? i : 0xEE);
  // With a stride of -40 and a rectangle 10 wide and 3 high, the expected rows are still taken in
  // memory order from the start of pixels.
  QXDBandImageParams band{pixels.data(), -40, {0, 0, 10, 3}};
  Open();
  ASSERT_TRUE(printer.SendImagePrint(link.get(), &band, &p, &e)) << printer.GetLastError();
  EXPECT_FALSE(printer.HasTransferBuffer());
  const auto sent = Sent();
  // A print is exactly three writes: the settings block, the image header block and all rows
  // packed together.
  ASSERT_EQ(3u, sent.size());
  EXPECT_EQ(Block({0x1B, 0x53, 0x50, 0x30}, kSampleSettings), sent[0]);
  // The header carries width 0x000A and height 0x0003 from the rectangle {0, 0, 10, 3}.
  EXPECT_EQ(Block({0x1B, 0x5A, 0x54, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x03, 0x01}),
            sent[1]);
  Bytes rows;
  for (size_t r = 0; r < 3; ++r) rows.insert(rows.end(), pixels.begin() + r * 40, pixels.begin() + r * 40 + 30);
  EXPECT_EQ(rows, sent[2]);
}

TEST_F(Printer52Test, FixOrPrintOutRefusesAnyFlagButZeroAndOne) {
  CaptureLog();
  // 256 is refused as well, so the flag is not cut to its low byte before the check.
  for (int16_t flag : {2, -1, 256}) {
    SCOPED_TRACE(flag);
    EXPECT_FALSE(printer.FixImageorPrintOut(flag, &id));
    EXPECT_EQ(201, printer.GetLastError());
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(std::string::npos,
              LogText().find("FixImageorPrintOut Error : setFlag NG [setFlag:" + std::to_string(flag) + "]\r\n"));
  }
}

TEST_F(Printer52Test, TheFirmwareGivesSixFieldsAndClearsTheOtherFour) {
  // The frame asks for six items, 0x0C, 0x0D, 0x0E, 0x0F, 0x13 and 0x0B.
  const Bytes frame{0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x06, 0x0C, 0x0D, 0x0E, 0x0F, 0x13, 0x0B};
  Bytes reply{0xE4, 0x47, 0x44, 0x30};
  // Each reply field is eight bytes: six characters and two zeros, so the head plus six fields
  // make 52 bytes.
  for (char field = 'A'; field < 'G'; ++field) {
    for (int i = 0; i < 6; ++i) reply.push_back(static_cast<uint8_t>(field));
    reply.insert(reply.end(), {0x00, 0x00});
  }
  ASSERT_EQ(52u, reply.size());
  family->AnswerNextWrite(reply);
  QX52FWInfo fw;
  std::memset(&fw, '#', sizeof fw);
  ASSERT_TRUE(printer.GetFWInfo(&fw, &id)) << printer.GetLastError();
  EXPECT_EQ(frame, Sent().at(0));
  // Only the six characters of each field are kept. The structure holds 60 bytes, so the '#' fill
  // of the four fields without data must turn to zeros.
  EXPECT_EQ("AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF" + std::string(24, '\0'),
            std::string(reinterpret_cast<const char*>(&fw), sizeof fw));
}

TEST_F(Printer52Test, TheInkSkipCheckClearsItsRecordAndKeepsTheValueInItsFirstField) {
  const Bytes frame{0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x01, 0x2B};
  struct Case {
    const char* name;
    Bytes reply;
    bool ok;
    uint16_t value;
  };
  const Case cases[] = {
      {"value", ItemReply({0x01, 0x02}, 6), true, 0x0102},
      {"another command's reply", {0xE4, 0x47, 0x44, 0x31, 0x01, 0x02}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    family->AnswerNextWrite(c.reply);
    uint8_t record[10];
    std::memset(record, 0x5A, sizeof record);
    // The record is filled with 0x5A so that the cleared span and its end show.
    EXPECT_EQ(c.ok, printer.CheckInkSkip(record, &id));
    if (!c.ok) {
      EXPECT_EQ(1, printer.GetLastError());
    }
    EXPECT_EQ(frame, Sent().at(0));
    uint16_t first = 0xFFFF;
    // The value is read in host byte order, and it compares equal to the reply's high-byte-first
    // 0x0102.
    std::memcpy(&first, record, sizeof first);
    EXPECT_EQ(c.value, first);
    // Bytes 2 to 7 are cleared and byte 8 keeps its guard, so the call clears exactly eight bytes,
    // also on refusal.
    EXPECT_EQ(Bytes(6, 0), Bytes(record + 2, record + 8));
    EXPECT_EQ(0x5A, record[8]);
  }
}

TEST_F(Printer52Test, TheErrorHistoryIsReadFromPrinterMemoryAndClearedWhenRefused) {
  Bytes history(5120);
  // i × 7 + 1 makes neighbouring bytes differ, so a shifted copy shows.
  for (size_t i = 0; i < history.size(); ++i) history[i] = static_cast<uint8_t>(i * 7 + 1);
  struct Case {
    const char* name;
    Bytes reply;
    bool ok;
  };
  const Case cases[] = {
      {"read", MemoryReply('E', history), true},
      {"status 1", MemoryReply('E', history, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    family->AnswerNextWrite(c.reply);
    // out is one byte longer than the 5120-byte history so that its last byte guards against an
    // overrun.
    Bytes out(5121, 0xAA);
    EXPECT_EQ(c.ok, printer.GetErrorHistory(out.data(), &id));
    // The history is one memory read of 5120 bytes from area E at 0x0C00.
    EXPECT_EQ(MemoryFrame('6', 'E', 5120, 0x0C00), Sent().at(0));
    EXPECT_EQ(c.ok ? history : Bytes(5120, 0), Bytes(out.begin(), out.begin() + 5120));
    EXPECT_EQ(0xAA, out[5120]);
    if (!c.ok) {
      EXPECT_EQ(1, printer.GetLastError());
    }
  }
}

TEST_F(Printer52Test, ADirectOperationOnClosedPipesSendsNothing) {
  // The link gets its pipes but is never opened, so both direct calls must fail with error 1
  // before writing anything.
  printctl::CUSBPrinterCtrlBaseMtx closed(static_cast<int16_t>(usbNo));
  closed.SetPipes(1, 2);
  QXDStatusInfo status{};
  EXPECT_FALSE(printer.GetPrinterStatus(&closed, &status));
  EXPECT_EQ(1, printer.GetLastError());
  char serial[6];
  EXPECT_FALSE(printer.Get_iSerialNumber(&closed, serial, 6));
  EXPECT_EQ(1, printer.GetLastError());
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace qx::testing
