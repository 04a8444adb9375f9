// Model 2600's command set: the bytes of every command, what each reply gives, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "link/model2600/usb_printer2600_test_fixture.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter2600;
using printctl::MemoryStatus;
using printctl::PrinterErrorInfo;
using printctl::PrinterJobStatus;

using Printer2600Test = Printer2600LinkTest;

// Checks CUSBPrinter2600 against the fixture's simulated device, whose replies are queued with
// AnswerNextWrite and whose received frames Sent returns, one frame per write. Table tests pair
// each operation with the frame it must send, a canned reply and a check of what it decoded.
// Direct cases run on the fixture's open link; own-link cases get only id. The remaining tests
// cover refusals, serial alignment, status and job-end codes, code tables and the wait limit as
// plain functions, the two blocks, chunked pixels, and wake-up polling with its time bound.
TEST_F(Printer2600Test, EachDirectQuerySendsItsFrameAndTakesItsValuesFromTheirPlaces) {
  // Each item query is ESC G D 0, a count, then that many item numbers: 01 06 asks for item 6
  // alone, and 03 16 17 1F asks for three items.
  const std::vector<DirectCase<CUSBPrinter2600>> cases = {
      {"serial number",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x06},
       ItemReply({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 12),
       [](CUSBPrinter2600& p, auto* l, std::string* got) {
         char out[8];
         const bool ok = p.Get_iSerialNumber(l, out, 8);
         *got = std::string(out, 8);
         return ok && *got == "ABCDEFGH";
       }},
      {"media type",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x2A},
       ItemReply({0x11, 0x22, 0x33}, 14),
       [](CUSBPrinter2600& p, auto* l, std::string* got) {
         // reserved starts at 99 to show it is left alone; of the three item bytes, the first is
         // skipped and the next two become type and code.
         QX4MediaInfo m{0, 0, 99};
         const bool ok = p.GetMediaType(l, &m);
         *got = std::to_string(m.mediaType) + "/" + std::to_string(m.mediaCode) + "/" + std::to_string(m.reserved);
         return ok && m.mediaType == 0x22 && m.mediaCode == 0x33 && m.reserved == 99;
       }},
      {"media info",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x2A},
       ItemReply({0, 0, 0, 0, 0, 0, 0x01, 0x2C}, 14),
       [](CUSBPrinter2600& p, auto* l, std::string* got) {
         // Same query as the media type: bytes 6 and 7, 0x012C, give 300 sheets, and restState is
         // set to 0 over its 7.
         QX4PaperRemain r{0, 0, 7};
         const bool ok = p.GetMediaInfo(l, &r);
         *got = std::to_string(r.restSheet) + "/" + std::to_string(r.restState);
         return ok && r.restSheet == 300 && r.restState == 0;
       }},
      {"job status",
       {0x1B, 0x47, 0x44, 0x31, 0x12, 0x34},
       {0xE4, 0x47, 0x44, 0x31, 0x90, 0x05, 0x04, 0x4D},
       [](CUSBPrinter2600& p, auto* l, std::string* got) {
         PrinterJobStatus js{};
         // The job number goes into the frame big-endian after ESC G D 1; the reply's E4 G D 1
         // header is followed by state 0x90, sub-state 5 and error 0x044D, which is 1101.
         const bool ok = p.GetJobStatus(l, 0x1234, &js);
         *got = std::to_string(js.state) + "/" + std::to_string(js.subState) + "/" + std::to_string(js.jobError);
         return ok && js.state == 0x90 && js.subState == 5 && js.jobError == 0x044D;
       }},
      {"error info",
       {0x1B, 0x47, 0x44, 0x30, 0x02, 0x16, 0x17},
       ItemReply({0x03, 0xED, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 17),
       [](CUSBPrinter2600& p, auto* l, std::string* got) {
         // The eleven bytes are copied as they come; the first two, 0x03ED, are the error code
         // 1005.
         PrinterErrorInfo e{};
         const bool ok = p.GetPrinterErrorInfo(l, &e);
         *got = std::to_string(e.bytes[0] << 8 | e.bytes[1]) + "/" + std::to_string(e.bytes[10]);
         return ok && e.bytes[0] == 0x03 && e.bytes[1] == 0xED && e.bytes[10] == 9;
       }},
      {"job number",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x97},
       ItemReply({0x01, 0x02}, 6),
       [](CUSBPrinter2600& p, auto* l, std::string* got) {
         int32_t n = 0;
         const bool ok = p.GetJobNoFromPrinter(l, &n);
         *got = std::to_string(n);
         return ok && n == 0x0102;
       }},
  };
  ExpectDirectCases(cases);
}

TEST_F(Printer2600Test, EachSelfContainedOperationSendsItsFrameOverALinkOfItsOwn) {
  // E4 'DONE' 00 is the answer a settings write expects.
  const std::vector<uint8_t> done{0xE4, 'D', 'O', 'N', 'E', 0x00};
  std::vector<uint8_t> history{0xE4, 0x47, 0x48, 0x31};
  // The history reply is the 4-byte E4 G H 1 header and 2560 bytes of i * 7, so no two neighbours
  // are equal.
  for (int i = 0; i < 2560; ++i) history.push_back(static_cast<uint8_t>(i * 7));
  // Set_iSerial with any nonzero value, such as 5, sends the frame ending 00 00, against 00 80 for
  // off; SetSleep(300) puts 0x012C after item 0x85 and expects no reply; a null out pointer to
  // Get_iSerial or GetSleep is accepted.
  const std::vector<OwnLinkCase<CUSBPrinter2600>> cases = {
      {"paper remain",
       {0x1B, 0x47, 0x44, 0x30, 0x02, 0x2A, 0x34},
       ItemReply({0, 0, 0, 0, 0, 0, 0x00, 0x64, 0, 0, 0x01, 0xF4}, 16),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) {
         // Bytes 6 and 7 give 100 sheets, and bytes 10 and 11, 0x01F4, give 500.
         QX14PaperRemain r{};
         return p.GetPaperRemain(&r, id) && r.restSheet == 100 && r.restPaper == 500;
       }},
      {"total count",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x45},
       ItemReply({0x01, 0x02, 0x03, 0x04}, 8),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) {
         uint32_t n = 0;
         return p.GetTotalPrintCount(&n, id) && n == 0x01020304u;
       }},
      {"total count 2",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x3F},
       ItemReply({0xFF, 0x00, 0x00, 0x01}, 8),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) {
         // A top byte of 0xFF stays unsigned: 0xFF000001.
         uint32_t n = 0;
         return p.GetTotalPrintCount2(&n, id) && n == 0xFF000001u;
       }},
      {"firmware",
       {0x1B, 0x47, 0x44, 0x30, 0x03, 0x0C, 0x0E, 0x0D},
       ItemReply({'A', 'A', 'A', 'A', 'A', '1', 0, 0, 'B', 'B', 'B', 'B', 'B', '2', 0, 0, 'C', 'C', 'C', 'C', 'C', '3'},
                 28),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) {
         // Each field holds its six characters; the reply separates the versions with two zero
         // bytes.
         QX4FWInfo fw{};
         return p.GetFWInfo(&fw, id) && std::string(fw.version_info1, 6) == "AAAAA1" &&
                std::string(fw.version_info2, 6) == "BBBBB2" && std::string(fw.version_info3, 6) == "CCCCC3";
       }},
      {"history",
       {0x1B, 0x47, 0x48, 0x31},
       history,
       [&history](CUSBPrinter2600& p, const QXDIDinfo* id) {
         // Prefilled with 0xAA so an unwritten byte would differ from the history after its
         // header.
         std::vector<uint8_t> out(2560, 0xAA);
         return p.GetErrorHistory(out.data(), id) && std::equal(out.begin(), out.end(), history.begin() + 4);
       }},
      {"serial reporting off",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x83},
       ItemReply({0x00, 0x80}, 6),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) {
         // 0x0080 reads as off (0) and 0x0000 as on (1).
         int32_t on = -1;
         return p.Get_iSerial(&on, id) && on == 0;
       }},
      {"serial reporting on",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x83},
       ItemReply({0x00, 0x00}, 6),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) {
         int32_t on = -1;
         return p.Get_iSerial(&on, id) && on == 1;
       }},
      {"serial reporting to no one",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x83},
       ItemReply({0x00, 0x00}, 6),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) { return p.Get_iSerial(nullptr, id); }},
      {"sleep to no one",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x85},
       ItemReply({0x00, 0x2D}, 6),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) { return p.GetSleep(nullptr, id); }},
      {"sleep",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x85},
       ItemReply({0x00, 0x2D}, 6),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) {
         int32_t sleep = -1;
         return p.GetSleep(&sleep, id) && sleep == 45;
       }},
      {"set serial off",
       {0x1B, 0x61, 0x36, 0x30, 0x45, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00, 0x80},
       done,
       [](CUSBPrinter2600& p, const QXDIDinfo* id) { return p.Set_iSerial(0, id); }},
      {"set serial on",
       {0x1B, 0x61, 0x36, 0x30, 0x45, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00},
       done,
       [](CUSBPrinter2600& p, const QXDIDinfo* id) { return p.Set_iSerial(5, id); }},
      {"set sleep",
       {0x1B, 0x53, 0x44, 0x31, 0x85, 0x00, 0x01, 0x2C},
       {},
       [](CUSBPrinter2600& p, const QXDIDinfo* id) { return p.SetSleep(300, id); }},
      {"maintenance on",
       {0x1B, 0x76, 0x4D, 0x01},
       done,
       [](CUSBPrinter2600& p, const QXDIDinfo* id) { return p.SetMaintenance(true, id); }},
      {"maintenance off",
       {0x1B, 0x76, 0x4D, 0x00},
       done,
       [](CUSBPrinter2600& p, const QXDIDinfo* id) { return p.SetMaintenance(false, id); }},
      {"menu",
       {0x1B, 0x47, 0x44, 0x30, 0x01, 0x1A},
       ItemReply({0x00}, 5),
       [](CUSBPrinter2600& p, const QXDIDinfo* id) { return p.CheckMenuDisplaying(id); }},
      {"cancel",
       {0x1B, 0x44, 0x43, 0x41, 0x4E, 0x43, 0x45, 0x4C, 0x00, 0x00, 0x00, 0x00},
       {},
       [](CUSBPrinter2600& p, const QXDIDinfo* id) { return p.JobCancel(id); }},
  };
  ExpectOwnLinkCases(cases);
}

TEST_F(Printer2600Test, AReplyOfAnotherCommandIsRefusedWithError1) {
  Open();
  // E4 G D 1 heads a job-status reply, so the media query refuses it with error 1 and leaves media
  // as it was.
  family->AnswerNextWrite(Reply({0xE4, 0x47, 0x44, 0x31}, 14));
  QX4MediaInfo media{5, 6, 7};
  EXPECT_FALSE(printer.GetMediaType(link.get(), &media));
  EXPECT_EQ(1, printer.GetLastError());
  EXPECT_EQ(5, media.mediaType);
  link.reset();
  // 'DONX' in place of 'DONE' is refused with 1.
  family->AnswerNextWrite(Reply({0xE4, 'D', 'O', 'N', 'X', 0x00}, 6));
  EXPECT_FALSE(printer.SetMaintenance(true, &id));
  EXPECT_EQ(1, printer.GetLastError());
  // E5 in place of E4 is refused, and count keeps 77.
  family->AnswerNextWrite(Reply({0xE5, 0x47, 0x44, 0x30}, 8));
  uint32_t count = 77;
  EXPECT_FALSE(printer.GetTotalPrintCount(&count, &id));
  EXPECT_EQ(1, printer.GetLastError());
  EXPECT_EQ(77u, count);
}

TEST_F(Printer2600Test, ADirectOperationOnClosedPipesSendsNothing) {
  // The pipes are set but OpenBulk is never called, so the call fails with 1 before writing
  // anything.
  printctl::CUSBPrinterCtrlBaseMtx closed(static_cast<int16_t>(usbNo));
  closed.SetPipes(1, 2);
  QXDStatusInfo status{};
  EXPECT_FALSE(printer.GetPrinterStatus(&closed, &status));
  EXPECT_EQ(1, printer.GetLastError());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Printer2600Test, TheSerialNumberGoesRightAlignedIntoAShortBufferAndANonPositiveLengthIsRefused) {
  // Six bytes take the tail "CDEFGH", ten take all eight and zero the last two, and a length of 0
  // or below is refused.
  ExpectSerialNumberCases(ItemReply({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 12), {
      {6, true, "CDEFGH"},
      {10, true, std::string("ABCDEFGH\0\0", 10)},
      {8, true, "ABCDEFGH"},
      {1, true, "H"},
      {0, false, ""},
      {-1, false, ""},
      {-100, false, ""},
  });
}

TEST_F(Printer2600Test, ThePrinterStatusGivesStateDetailAndAWarningOnlyWithoutAnError) {
  struct Case {
    uint8_t errorHigh, errorLow, state, detail, warning;
    int32_t lastError, printerStatus, detail2;
  };
  // Only 0x40 and 0x80 with error bytes 0 are warnings: 0x20 and 0x41 give last error 0 and
  // detail2 -1, and error 0x03ED turns a 0x40 warning into last error 1005. State 0x80 gives
  // status 3 with detail 0x09 and status 2 with 0x08.
  const Case cases[] = {
      {0, 0, 0x00, 0x00, 0x00, 0, 0, -1},
      {0, 0, 0x20, 0x01, 0x40, 1011, 1, 0x40},
      {0, 0, 0x80, 0x09, 0x80, 1011, 3, 0x80},
      {0, 0, 0x80, 0x08, 0x20, 0, 2, -1},
      {0x03, 0xED, 0x80, 0x09, 0x40, 1005, 3, -1},
      {0, 0, 0x10, 0x09, 0x41, 0, 0, -1},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.state} << "/" << int{c.detail} << "/" << int{c.warning});
    device->ClearRecord();
    // State, detail and warning sit at reply offsets 15, 16 and 17.
    Bytes reply = ItemReply({c.errorHigh, c.errorLow}, 18);
    reply[15] = c.state;
    reply[16] = c.detail;
    reply[17] = c.warning;
    family->AnswerNextWrite(reply);
    QXDStatusInfo st{-1, -1, -1, -1};
    EXPECT_TRUE(printer.GetPrinterStatus(link.get(), &st));
    EXPECT_EQ((Bytes{0x1B, 0x47, 0x44, 0x30, 0x03, 0x16, 0x17, 0x1F}), Sent().at(0));
    EXPECT_EQ(c.lastError, printer.GetLastError());
    EXPECT_EQ(c.printerStatus, st.printerStatus);
    EXPECT_EQ(c.state * 256 + c.detail, st.detail);
    EXPECT_EQ(c.detail2, st.detail2);
    EXPECT_EQ(-1, st.reserved3);
  }
}

TEST(Printer2600Codes, AJobEndsByItsStateWithTheCodeOfItsEnd) {
  // Rows read as state, job error, ended and code: state 0 ends with 1330; 32, 80 and 96 have not
  // ended; 128 ends with its error or 0; 144 ends with its error or 1331; 16 and 255 end with
  // 1331.
  ExpectJobEnds(&CUSBPrinter2600::JobStatusToErrorCode, {
      {0, 5, true, 1330},   {32, 7, false, 0},  {80, 0, false, 0},    {96, 0, false, 0},
      {128, 0, true, 0},    {128, 1005, true, 1005}, {144, 0, true, 1331}, {144, 1006, true, 1006},
      {16, 0, true, 1331},  {255, 9, true, 1331},
  });
}

TEST(Printer2600Codes, TheSettingsCodesConvertToTheirBytes) {
  struct Case {
    int16_t code;
    uint8_t overcoat, param;
  };
  // Overcoat: 259 gives 2, 260 gives 1, 261 gives 3, 512 and -1 give 0xFF, and the other listed
  // codes give 0. The parameter byte is the code's low byte (0x1234 gives 0x34), except -1, which
  // gives 0.
  const Case cases[] = {
      {259, 2, 3}, {260, 1, 4}, {261, 3, 5}, {512, 0xFF, 0}, {-1, 0xFF, 0}, {258, 0, 2},
      {262, 0, 6}, {263, 0, 7}, {511, 0, 0xFF}, {0, 0, 0},    {0x1234, 0, 0x34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.overcoat, printctl::CUSBPrinterBinary::ConvertOvercoatCode(c.code));
    EXPECT_EQ(c.param, printctl::CUSBPrinterBinary::ConvertParamByte(c.code));
  }
  // Of all 256 bytes, only 0x40 and 0x80 count as warnings.
  for (int v = 0; v < 256; ++v) EXPECT_EQ(v == 0x40 || v == 0x80, printctl::IsWarningStatusByte(v)) << v;
}

TEST(Printer2600Codes, AWaitIsOverAtItsLimitOrWhenTheCountWentBack) {
  struct Case {
    uint32_t start, now, limit;
    bool expired;
  };
  // Elapsed is now minus start: 20000 of 20000 has expired, 19999 has not, and 0xF0 ticks short of
  // the wrap has not. A now below start counts as expired, whether across the wrap (0xFFFFFF00 to
  // 100) or back by one.
  const Case cases[] = {
      {1000, 1000, 20000, false},          {1000, 20999, 20000, false},   {1000, 21000, 20000, true},
      {0xFFFFFF00u, 0xFFFFFFF0u, 20000, false}, {0xFFFFFF00u, 100, 20000, true}, {5000, 4999, 20000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " -> " << c.now);
    EXPECT_EQ(c.expired, printctl::WaitExpired(c.start, c.now, c.limit));
  }
}

TEST_F(Printer2600Test, TheMemoryCheckCarriesTheSettingsBytesOfTheSettingsBlock) {
  QXAPrinterParams p{};
  p.printPixel[0] = 1844;
  p.printPixel[1] = 1240;
  p.cutType = 0x102;
  p.cutlist1 = 600;
  p.cutlist2 = 1200;
  p.printSize = 3;
  p.printCount = 2;
  p.flipside = 1;
  QXAImageEffectParams e{};
  e.overcoatMode = 259;
  e.backOverCoat = 512;
  e.ColorTabel = -1;
  e.sharpnessH = -1;
  e.sharpnessV = 260;
  e.printMode = 257;
  Open();
  // The reply E4 G D 3 02 07 gives state 2 and detail 7.
  family->AnswerNextWrite({0xE4, 0x47, 0x44, 0x33, 0x02, 0x07});
  MemoryStatus ms{};
  ASSERT_TRUE(printer.GetMemoryStatus(link.get(), &p, &e, &ms));
  EXPECT_EQ(2, ms.state);
  EXPECT_EQ(7, ms.detail);
  // ESC G D 3, width 1844 and height 1240 big-endian (07 34 04 D8), cuts 600 and 1200 (02 58, 04
  // B0), overcoat 259 as 02 and back overcoat 512 as FF, at the same offsets as in the settings
  // block.
  const Bytes expected{0x1B, 0x47, 0x44, 0x33, 0x07, 0x34, 0x04, 0xD8, 0x02, 0x02, 0x58, 0x04,
                       0xB0, 0x03, 0x02, 0xFF, 0x02, 0x01, 0x01, 0x00, 0x04, 0x01, 0x00, 0x00};
  EXPECT_EQ(expected, Sent().at(0));
}

TEST(Printer2600Blocks, TheSettingsAndImageHeaderBlocksHoldTheirFieldsAndZerosElsewhere) {
  QXAPrinterParams p{};
  p.printPixel[0] = 0x0734;
  p.printPixel[1] = 0x04D8;
  p.cutType = 0x0201;
  p.cutlist1 = 0x0102;
  p.cutlist2 = 0x0304;
  p.printSize = 0x0105;
  p.printCount = 0x0106;
  p.flipside = 1;
  p.fixSW = 1;
  QXAImageEffectParams e{};
  e.overcoatMode = 261;
  e.backOverCoat = 260;
  e.ColorTabel = 0;
  e.sharpnessH = 0x0109;
  e.sharpnessV = -1;
  e.printMode = 260;
  uint8_t block[512];
  // The 0xCC prefill shows that every one of the 512 bytes past the head is written as zero.
  std::memset(block, 0xCC, sizeof block);
  printctl::CUSBPrinterBinary::MakeSPCommand(block, &p, &e);
  std::vector<uint8_t> sp(512, 0);
  // ESC S P 0, then width and height big-endian, then codes such as cutType 0x0201 as 01, overcoat
  // 261 as 03 at offset 14, and sharpnessV -1 as 00.
  const uint8_t head[] = {0x1B, 0x53, 0x50, 0x30, 0x07, 0x34, 0x04, 0xD8, 0x01, 0x01, 0x02,
                          0x03, 0x04, 0x05, 0x03, 0x01, 0x06, 0x01, 0x00, 0x09, 0x00, 0x02};
  std::copy(std::begin(head), std::end(head), sp.begin());
  EXPECT_EQ(sp, std::vector<uint8_t>(block, block + 512));

  QXDBandImageParams band{nullptr, 0, {16, 32, 1016, 232}};
  std::memset(block, 0xCC, sizeof block);
  printctl::CUSBPrinterBinary::MakeZTCommand(block, &band, &p);
  std::vector<uint8_t> zt(512, 0);
  // ESC Z T 01, then x 16, y 32, width 1016 - 16 = 1000 and height 232 - 32 = 200 big-endian, then
  // fixSW at offset 13.
  const uint8_t ztHead[] = {0x1B, 0x5A, 0x54, 0x01, 0x00, 0x10, 0x00, 0x20, 0x03, 0xE8, 0x00, 0xC8, 0x01};
  std::copy(std::begin(ztHead), std::end(ztHead), zt.begin());
  EXPECT_EQ(zt, std::vector<uint8_t>(block, block + 512));
}

TEST_F(Printer2600Test, APrintIsTheTwoBlocksAndTheRowsInChunksWithoutTheirPadding) {
  struct Case {
    int32_t width, height, stride;
    std::vector<uint32_t> chunks;
  };
  // 1000 x 200 RGB is 600000 bytes: three chunks of 196608 and one of 10176, for either sign of
  // the stride. A 10 x 3 band sends 90 bytes, and a zero width sends only the blocks.
  const Case cases[] = {
      {1000, 200, -3000, {196608, 196608, 196608, 10176}},
      {1000, 200, 3000, {196608, 196608, 196608, 10176}},
      {10, 3, -40, {90}},  // ten bytes of padding a row stay behind
      {0, 5, -30, {}},
  };
  QXAPrinterParams p{};
  p.printPixel[0] = 1000;
  p.printPixel[1] = 200;
  QXAImageEffectParams e{};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " stride " << c.stride);
    device->ClearRecord();
    const size_t stride = static_cast<size_t>(std::abs(c.stride));
    std::vector<uint8_t> pixels(stride * c.height);
    // Padding is 0xEE, so any padding that was sent would break the comparison.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % stride < size_t(c.width) * 3 ? i % 251 : 0xEE);
    QXDBandImageParams band{pixels.data(), c.stride, {0, 0, c.width, c.height}};
    ASSERT_TRUE(printer.SendImagePrint(link.get(), &band, &p, &e)) << printer.GetLastError();
    EXPECT_FALSE(printer.HasTransferBuffer());
    const auto sent = Sent();
    ASSERT_EQ(2 + c.chunks.size(), sent.size());
    EXPECT_EQ((Bytes{0x1B, 0x53, 0x50, 0x30}), Bytes(sent[0].begin(), sent[0].begin() + 4));
    EXPECT_EQ((Bytes{0x1B, 0x5A, 0x54, 0x01}), Bytes(sent[1].begin(), sent[1].begin() + 4));
    Bytes data;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      EXPECT_EQ(c.chunks[i], sent[2 + i].size()) << i;
      data.insert(data.end(), sent[2 + i].begin(), sent[2 + i].end());
    }
    // Rows are expected in buffer order at r * |stride|, whatever the stride's sign.
    Bytes expected;
    for (int32_t r = 0; r < c.height; ++r) {
      expected.insert(expected.end(), pixels.begin() + r * stride, pixels.begin() + r * stride + c.width * 3);
    }
    EXPECT_EQ(expected, data);
  }
}

TEST_F(Printer2600Test, ABandThatItsStrideCannotAddressIsRefusedAfterTheBlocks) {
  Open();
  std::vector<uint8_t> pixels(100);
  // A stride of 10 cannot hold a 30-byte row, so the pixel transfer is refused with 201; by then
  // the print has sent its two blocks.
  QXDBandImageParams band{pixels.data(), 10, {0, 0, 10, 10}};
  QXAPrinterParams p{};
  QXAImageEffectParams e{};
  EXPECT_FALSE(printer.SendImageData(link.get(), &band));
  EXPECT_EQ(201, printer.GetLastError());
  EXPECT_FALSE(printer.SendImagePrint(link.get(), &band, &p, &e));
  EXPECT_EQ(2u, Sent().size());
}

TEST_F(Printer2600Test, FixOrPrintOutSendsItsFlagInTheHeaderBlockAndRefusesAnyOtherFlag) {
  for (int16_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    device->ClearRecord();
    ASSERT_TRUE(printer.FixImageorPrintOut(flag, &id));
    // The header block is all zeros apart from ESC Z T 01 and the flag at offset 13, where a
    // print's header keeps fixSW.
    Bytes expected(512, 0);
    expected[0] = 0x1B;
    expected[1] = 0x5A;
    expected[2] = 0x54;
    expected[3] = 0x01;
    expected[13] = static_cast<uint8_t>(flag);
    ASSERT_EQ(1u, Sent().size());
    EXPECT_EQ(expected, Sent()[0]);
  }
  // 256 is refused even though its low byte is 0: nothing is sent, and the error is 201.
  for (int16_t flag : {2, -1, 256}) {
    SCOPED_TRACE(flag);
    device->ClearRecord();
    EXPECT_FALSE(printer.FixImageorPrintOut(flag, &id));
    EXPECT_EQ(201, printer.GetLastError());
    EXPECT_TRUE(Sent().empty());
  }
}

TEST_F(Printer2600Test, AMenuOnThePrinterIs205) {
  // Item value 1 means a menu is shown; 0 passes.
  family->AnswerNextWrite(ItemReply({0x01}, 5));
  EXPECT_FALSE(printer.CheckMenuDisplaying(&id));
  EXPECT_EQ(205, printer.GetLastError());
}

TEST_F(Printer2600Test, WakeUpPollsUntilThePrinterIsAwake) {
  family->AnswerNextWrite({});  // the wake-up command has no reply
  // Three asleep answers, then awake: the wake-up frame and four polls of item 0x1E make five
  // frames.
  for (int i = 0; i < 3; ++i) family->AnswerNextWrite(ItemReply({0x01}, 5));
  family->AnswerNextWrite(ItemReply({0x00}, 5));
  ASSERT_TRUE(printer.WakeUp(&id)) << printer.GetLastError();
  const auto sent = Sent();
  ASSERT_EQ(5u, sent.size());
  EXPECT_EQ((Bytes{0x1B, 0x45, 0x57, 0x55}), sent[0]);
  for (size_t i = 1; i < sent.size(); ++i) EXPECT_EQ((Bytes{0x1B, 0x47, 0x44, 0x30, 0x01, 0x1E}), sent[i]);
}

TEST_F(Printer2600Test, APrinterThatStaysAsleepEndsTheWakeUpWith203AfterAboutFortyPolls) {
  family->AnswerNextWrite({});
  // 200 asleep answers are more than the 20 s bound leaves time to poll.
  for (int i = 0; i < 200; ++i) family->AnswerNextWrite(ItemReply({0x01}, 5));
  const uint32_t start = plat::GetTickCount();
  EXPECT_FALSE(printer.WakeUp(&id));
  EXPECT_EQ(203, printer.GetLastError());
  // The wait lasts its 20 s, and not much longer; a poll takes its 500 ms pause and the
  // reply's 50 ms, so never more than 41 fit (fewer on a slow machine, where the socket's latency
  // counts on the scaled clock too).
  const uint32_t waited = plat::GetTickCount() - start;
  EXPECT_GE(waited, CUSBPrinter2600::kWakeUpTimeout);
  EXPECT_LT(waited, 2 * CUSBPrinter2600::kWakeUpTimeout);
  // One frame is the wake-up command itself.
  const size_t polls = Sent().size() - 1;
  EXPECT_GE(polls, 2u);
  EXPECT_LE(polls, 41u);
}

}  // namespace
}  // namespace qx::testing
