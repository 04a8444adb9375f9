/*
 * Checks the 23 family's command set byte for byte against a scripted printer: each call's
 * outgoing frame is compared with the one expected, and queries are fed canned replies through
 * AnswerNextWrite. Table-driven cases cover the write-only commands and every query. The queries
 * are then replayed with each checked head byte corrupted, which must fail with Error_Something,
 * and with a reply one byte short, which must fail with the link's Error_Busy. Further tests cover
 * pipe state, a refused write, the wait before a reply is read, how each reply kind is decoded
 * into its output, and argument checks that must fail before anything is sent.
 */
#include "link/family23/usb_printer23.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "link/family23/usb_printer23_test_fixture.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinter23;
using printctl::CUSBPrinterCtrlBaseMtx;
using printctl::JobStatus23;
using printctl::PrinterInfoBlock23;

// The build's bulk pipes: commands are written on the one and replies read on the other.
constexpr int32_t kCommandOutPipe = printctl::BuildProfile::kOutPipe;
// These are the profile's pipe numbers, not the link's own pipe settings;
// TheLinksPipeSettingsDoNotMatter relies on that difference.
constexpr int32_t kCommandInPipe = printctl::BuildProfile::kInPipe;

using Call23 = std::function<bool(CUSBPrinter23&, CUSBPrinterCtrlBaseMtx*)>;

struct WriteCase {
  const char* name;
  Call23 call;
  Bytes frame;
};

class Printer23CommandTest : public Printer23LinkTest {
 protected:
  // Runs the call on the fixture's printer, so the last error builds up across calls. Tests that
  // need an error of their own make a fresh CUSBPrinter23.
  bool Run(const Call23& call) { return call(printer, link.get()); }
};

TEST_F(Printer23CommandTest, CommandsWithoutReplySendTheirFrameOnly) {
  // The argument goes in the last byte. Sleep is clamped, so 300 is sent as 0xFF. iSerial and
  // initial P send 0x80 for 0 and 0x00 for any other value, 7 included. Ink skip and pre-heat send
  // the deck as '0'..'2' (0x30..0x32), and an out-of-range deck (3, -1, 9) sends 0x00 yet still
  // succeeds.
  const WriteCase cases[] = {
      {"sleep 30", [](auto& p, auto* l) { return p.SetSleep(l, 30); }, {0x1B, 0x53, 0x53, 0x1E}},
      {"sleep 0", [](auto& p, auto* l) { return p.SetSleep(l, 0); }, {0x1B, 0x53, 0x53, 0x00}},
      {"sleep 255", [](auto& p, auto* l) { return p.SetSleep(l, 255); }, {0x1B, 0x53, 0x53, 0xFF}},
      {"sleep 254", [](auto& p, auto* l) { return p.SetSleep(l, 254); }, {0x1B, 0x53, 0x53, 0xFE}},
      {"sleep 300", [](auto& p, auto* l) { return p.SetSleep(l, 300); }, {0x1B, 0x53, 0x53, 0xFF}},
      {"iSerial off", [](auto& p, auto* l) { return p.Set_iSerial(l, 0); }, {0x1B, 0x53, 0x4E, 0x80}},
      {"iSerial on", [](auto& p, auto* l) { return p.Set_iSerial(l, 1); }, {0x1B, 0x53, 0x4E, 0x00}},
      {"iSerial 7", [](auto& p, auto* l) { return p.Set_iSerial(l, 7); }, {0x1B, 0x53, 0x4E, 0x00}},
      {"initial P off", [](auto& p, auto* l) { return p.SetInitialSettingP(l, 0); }, {0x1B, 0x53, 0x50, 0x80}},
      {"initial P on", [](auto& p, auto* l) { return p.SetInitialSettingP(l, 1); }, {0x1B, 0x53, 0x50, 0x00}},
      {"wake up", [](auto& p, auto* l) { return p.WakeUp(l); }, {0x1B, 0x45, 0x57, 0x55}},
      {"ink skip 0", [](auto& p, auto* l) { return p.InkSkip(l, 0); }, {0x1B, 0x45, 0x4A, 0x30}},
      {"ink skip 1", [](auto& p, auto* l) { return p.InkSkip(l, 1); }, {0x1B, 0x45, 0x4A, 0x31}},
      {"ink skip 2", [](auto& p, auto* l) { return p.InkSkip(l, 2); }, {0x1B, 0x45, 0x4A, 0x32}},
      {"ink skip 3", [](auto& p, auto* l) { return p.InkSkip(l, 3); }, {0x1B, 0x45, 0x4A, 0x00}},
      {"ink skip -1", [](auto& p, auto* l) { return p.InkSkip(l, -1); }, {0x1B, 0x45, 0x4A, 0x00}},
      {"pre-heat 0", [](auto& p, auto* l) { return p.PreHeat(l, 0); }, {0x1B, 0x45, 0x48, 0x30}},
      {"pre-heat 1", [](auto& p, auto* l) { return p.PreHeat(l, 1); }, {0x1B, 0x45, 0x48, 0x31}},
      {"pre-heat 2", [](auto& p, auto* l) { return p.PreHeat(l, 2); }, {0x1B, 0x45, 0x48, 0x32}},
      {"pre-heat 9", [](auto& p, auto* l) { return p.PreHeat(l, 9); }, {0x1B, 0x45, 0x48, 0x00}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is cleared for each case, so Sent() holds only this case's transfers.
    device->ClearRecord();
    EXPECT_TRUE(Run(c.call));
    EXPECT_EQ(std::vector<Bytes>{c.frame}, Sent());
    // Out-of-range arguments leave no error either; they only change the byte sent.
    EXPECT_EQ(0, printer.GetLastError());
  }
}

// A command with a reply: its frame, a reply it accepts, and how many leading reply bytes it checks.
struct ReplyCase23 {
  const char* name;
  Call23 call;
  Bytes frame;
  Bytes reply;
  // The number of leading reply bytes the query compares. The wrong-head test flips each of them
  // in turn.
  size_t checkedHead;
};

// The outputs are static so the captureless lambdas can name them and they outlive the returned
// vector. Their contents are never checked here.
std::vector<ReplyCase23> ReplyCases() {
  // The outputs only need to be somewhere; each test looks at what went out and at the result.
  static JobStatus23 status;
  static PrinterInfoBlock23 block;
  static uint8_t sizeAnswer[3];
  static uint16_t remain;
  static uint8_t history[CUSBPrinter23::kErrorHistorySize];
  // The job number 0x1234 is sent high byte first and must be echoed in reply bytes 4-5. A size of
  // 0x0A2B07D0 goes out low half (07 D0) then high half (0A 2B), followed by 0x80 for matte. Deck
  // 0 is sent as '1' for media remain and history. Information replies are 256 bytes for both
  // decks and 192 for one. A history reply is 6 head bytes plus 640 characters, filled with '0' so
  // it parses.
  return {
      {"job status", [](auto& p, auto* l) { return p.GetJobStatus(l, 0x1234, &status); },
       {0x1B, 0x56, 0x31, 0x30, 0x12, 0x34}, MakeReply({0xE4, 0x56, 0x31, 0x30, 0x12, 0x34}, 26), 6},
      {"information, both decks", [](auto& p, auto* l) { return p.GetPrinterInfo(l, 0, &block); },
       {0x1B, 0x56, 0x32, 0x30}, MakeReply({0xE4, 0x56, 0x32, 0x30}, 256), 4},
      {"information, deck 1", [](auto& p, auto* l) { return p.GetPrinterInfo(l, 1, &block); },
       {0x1B, 0x56, 0x32, 0x31}, MakeReply({0xE4, 0x56, 0x32, 0x31}, 192), 4},
      {"information, deck 2", [](auto& p, auto* l) { return p.GetPrinterInfo(l, 2, &block); },
       {0x1B, 0x56, 0x32, 0x32}, MakeReply({0xE4, 0x56, 0x32, 0x32}, 192), 4},
      {"print size with matte", [](auto& p, auto* l) { return p.CheckPrintSize(l, 0x0A2B07D0, true, sizeAnswer); },
       {0x1B, 0x56, 0x33, 0x00, 0x07, 0xD0, 0x0A, 0x2B, 0x80, 0x00}, MakeReply({0xE4, 0x56, 0x33}, 6), 3},
      {"print size", [](auto& p, auto* l) { return p.CheckPrintSize(l, 0x00020001, false, sizeAnswer); },
       {0x1B, 0x56, 0x33, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00}, MakeReply({0xE4, 0x56, 0x33}, 6), 3},
      {"media remain, deck 1", [](auto& p, auto* l) { return p.GetMediaRemainAfterAllJobPrinted(l, 1, &remain); },
       {0x1B, 0x56, 0x34, 0x31}, MakeReply({0xE4, 0x56, 0x34, 0x00}, 6), 4},
      {"media remain, deck 2", [](auto& p, auto* l) { return p.GetMediaRemainAfterAllJobPrinted(l, 2, &remain); },
       {0x1B, 0x56, 0x34, 0x32}, MakeReply({0xE4, 0x56, 0x34, 0x00}, 6), 4},
      {"media remain, deck 0", [](auto& p, auto* l) { return p.GetMediaRemainAfterAllJobPrinted(l, 0, &remain); },
       {0x1B, 0x56, 0x34, 0x31}, MakeReply({0xE4, 0x56, 0x34, 0x00}, 6), 4},
      {"history, deck 2", [](auto& p, auto* l) { return p.GetErrorHistory(l, history, 2); },
       {0x1B, 0x72, 0x45, 0x32}, MakeReply({0xE4, 0x72, 0x45, 0x32, 0x02, 0x80}, 646, '0'), 6},
      {"history, deck 1", [](auto& p, auto* l) { return p.GetErrorHistory(l, history, 1); },
       {0x1B, 0x72, 0x45, 0x31}, MakeReply({0xE4, 0x72, 0x45, 0x31, 0x02, 0x80}, 646, '0'), 6},
      {"history, deck 0", [](auto& p, auto* l) { return p.GetErrorHistory(l, history, 0); },
       {0x1B, 0x72, 0x45, 0x31}, MakeReply({0xE4, 0x72, 0x45, 0x31, 0x02, 0x80}, 646, '0'), 6},
  };
}

TEST_F(Printer23CommandTest, EachQuerySendsItsFrameAndTakesAWellFormedReply) {
  for (const ReplyCase23& c : ReplyCases()) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    family->AnswerNextWrite(c.reply);
    EXPECT_TRUE(Run(c.call));
    EXPECT_EQ(std::vector<Bytes>{c.frame}, Sent());
    // No bulk-in bytes are left over, so each query read its whole reply and no later test picks
    // up the rest.
    EXPECT_EQ(0u, device->pendingBulkIn());
  }
}

TEST_F(Printer23CommandTest, EachQueryRefusesAReplyWithAWrongHeadByte) {
  for (const ReplyCase23& c : ReplyCases()) {
    for (size_t i = 0; i < c.checkedHead; ++i) {
      SCOPED_TRACE(std::string(c.name) + ", reply byte " + std::to_string(i));
      Bytes reply = c.reply;
      // XOR with 0x5A always changes the byte, so every checked position gets a wrong value.
      reply[i] ^= 0x5A;
      family->AnswerNextWrite(reply);
      CUSBPrinter23 fresh;
      EXPECT_FALSE(c.call(fresh, link.get()));
      EXPECT_EQ(Error_Something, fresh.GetLastError());
    }
  }
}

TEST_F(Printer23CommandTest, EachQueryFailsWithTheLinksErrorOnAShortReply) {
  for (const ReplyCase23& c : ReplyCases()) {
    SCOPED_TRACE(c.name);
    Bytes reply = c.reply;
    // A reply one byte short fails with the link's Error_Busy, not with the reply-check error, so
    // the read fails before any head byte is compared.
    reply.pop_back();
    family->AnswerNextWrite(reply);
    CUSBPrinter23 fresh;
    EXPECT_FALSE(c.call(fresh, link.get()));
    EXPECT_EQ(Error_Busy, fresh.GetLastError());
  }
}

TEST_F(Printer23CommandTest, CommandsNeedTheirPipesOpenAndSendNothingWithout) {
  // Only the out pipe: a command that only writes goes out, one that reads does not.
  ASSERT_TRUE(link->CloseBulk());
  ASSERT_TRUE(link->OpenPipe(kCommandOutPipe, printctl::g_interfaceName.load()));
  PrinterInfoBlock23 block{};
  // The query refuses before writing when its in pipe is closed, so Sent() stays empty. The
  // write-only WakeUp still goes out.
  EXPECT_FALSE(printer.GetPrinterInfo(link.get(), 0, &block));
  EXPECT_EQ(Error_Something, printer.GetLastError());
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(printer.WakeUp(link.get()));
  EXPECT_EQ(1u, Sent().size());

  // Only the in pipe, or no link at all: nothing goes out.
  ASSERT_TRUE(link->ClosePipe(kCommandOutPipe));
  ASSERT_TRUE(link->OpenPipe(kCommandInPipe, printctl::g_interfaceName.load()));
  CUSBPrinter23 other;
  EXPECT_FALSE(other.PreHeat(link.get(), 1));
  EXPECT_EQ(Error_Something, other.GetLastError());
  CUSBPrinter23 unlinked;
  EXPECT_FALSE(unlinked.GetPrinterInfo(nullptr, 0, &block));
  EXPECT_EQ(Error_Something, unlinked.GetLastError());
  // The only frame is still WakeUp's: neither the pre-heat with only the in pipe nor the call with
  // a null link wrote anything.
  EXPECT_EQ(1u, Sent().size());
}

TEST_F(Printer23CommandTest, TheLinksPipeSettingsDoNotMatter) {
  ASSERT_TRUE(link->CloseBulk());
  // The link's own pipe numbers are changed, yet the command still reaches the pipes of the
  // profile. The reply 0x00 0x2A is read high byte first as 42.
  ASSERT_TRUE(link->SetPipes(0, 3));
  ASSERT_TRUE(link->OpenPipe(kCommandOutPipe, printctl::g_interfaceName.load()));
  ASSERT_TRUE(link->OpenPipe(kCommandInPipe, printctl::g_interfaceName.load()));
  family->AnswerNextWrite({0xE4, 0x56, 0x34, 0x00, 0x00, 0x2A});
  uint16_t remain = 0;
  EXPECT_TRUE(printer.GetMediaRemainAfterAllJobPrinted(link.get(), 2, &remain));
  EXPECT_EQ(42, remain);
}

TEST_F(Printer23CommandTest, AFailedWriteLeavesTheLinksError) {
  family->RefuseNextWrite();
  // The refused write gives the link's Error_Busy.
  EXPECT_FALSE(printer.WakeUp(link.get()));
  EXPECT_EQ(Error_Busy, printer.GetLastError());
}

TEST_F(Printer23CommandTest, AQueryWaitsBeforeReadingItsReply) {
  family->AnswerNextWrite(MakeReply({0xE4, 0x56, 0x34, 0x00, 0x01, 0x02}, 6));
  uint16_t remain = 0;
  // At scale 1, the ticks measured are real ones, so the elapsed time shows the code's own wait of
  // at least kReplyDelay. Reply bytes 0x01 0x02 are read as 0x0102.
  UnscaledClock clock;
  const uint32_t start = plat::GetTickCount();
  EXPECT_TRUE(printer.GetMediaRemainAfterAllJobPrinted(link.get(), 1, &remain));
  EXPECT_GE(plat::GetTickCount() - start, CUSBPrinter23::kReplyDelay);
  EXPECT_EQ(0x0102, remain);
}

TEST_F(Printer23CommandTest, JobStatusGivesTheJobValueAndTheRestOfTheReply) {
  Bytes reply = MakeReply({0xE4, 0x56, 0x31, 0x30, 0xBE, 0xEF, 0x03, 0x04}, 26);
  // Bytes 8-25 are set to 0x40 + i so each field can be traced: jobState starts at byte 8 (0x48),
  // deck1Status at byte 14 (0x4E), and deck2Status ends at byte 25 (0x59). jobNo comes from bytes
  // 4-5 and value from bytes 6-7.
  for (size_t i = 8; i < 26; ++i) reply[i] = static_cast<uint8_t>(0x40 + i);
  family->AnswerNextWrite(reply);
  JobStatus23 status{};
  ASSERT_TRUE(printer.GetJobStatus(link.get(), 0xBEEF, &status));
  EXPECT_EQ(0xBEEF, status.jobNo);
  EXPECT_EQ(0x0304, status.value);
  EXPECT_EQ(0, std::memcmp(&status.jobState, reply.data() + 8, 18));
  EXPECT_EQ(0x48, status.jobState[0]);
  EXPECT_EQ(0x4E, status.deck1Status[0]);
  EXPECT_EQ(0x59, status.deck2Status[5]);

  // The reply of another job is refused.
  family->AnswerNextWrite(MakeReply({0xE4, 0x56, 0x31, 0x30, 0x00, 0x01}, 26));
  // The reply echoes job 0x0001 where 2 was asked for, so it is refused. status keeps its earlier
  // contents, jobNo 0xBEEF included.
  EXPECT_FALSE(printer.GetJobStatus(link.get(), 2, &status));
  EXPECT_EQ(Error_Something, printer.GetLastError());
  EXPECT_EQ(0xBEEF, status.jobNo);
}

// An information reply whose byte i is i + 1 (mod 256) past its head.
Bytes NumberedInfoReply(uint8_t deckChar, size_t length) {
  Bytes reply = MakeReply({0xE4, 0x56, 0x32, deckChar}, length);
  // Byte 4 holds 5, so block.bytes[1] is 5. With 256 bytes the last one wraps to 0.
  for (size_t i = 4; i < length; ++i) reply[i] = static_cast<uint8_t>(i + 1);
  return reply;
}

TEST_F(Printer23CommandTest, InformationOfBothDecksFillsTheWholeBlock) {
  const Bytes reply = NumberedInfoReply('0', 256);
  family->AnswerNextWrite(reply);
  PrinterInfoBlock23 block;
  // 0xCC marks every byte the call leaves untouched.
  std::memset(&block, 0xCC, sizeof(block));
  ASSERT_TRUE(printer.GetPrinterInfo(link.get(), 0, &block));
  // Layout of the block: byte 0 is the deck asked for. Bytes 1-124 come from reply bytes 4-127.
  // Bytes 125-188 hold the deck-1 part (reply 128-191) and bytes 189-252 the deck-2 part (reply
  // 192-255). Bytes 253-254 repeat bytes 1-2. Bytes 255-260 and 261-266 repeat the first six bytes
  // of each deck part.
  EXPECT_EQ(0, block.bytes[0]);
  EXPECT_EQ(0, std::memcmp(block.bytes + 1, reply.data() + 4, 124));
  EXPECT_EQ(0, std::memcmp(block.bytes + 125, reply.data() + 128, 64));
  EXPECT_EQ(0, std::memcmp(block.bytes + 189, reply.data() + 192, 64));
  EXPECT_EQ(block.bytes[1], block.bytes[253]);
  EXPECT_EQ(block.bytes[2], block.bytes[254]);
  EXPECT_EQ(0, std::memcmp(block.bytes + 255, reply.data() + 128, 6));
  EXPECT_EQ(0, std::memcmp(block.bytes + 261, reply.data() + 192, 6));
}

TEST_F(Printer23CommandTest, InformationOfOneDeckLeavesTheOtherDeckZero) {
  for (int deck : {1, 2}) {
    SCOPED_TRACE(deck);
    const Bytes reply = NumberedInfoReply(static_cast<uint8_t>('0' + deck), 192);
    family->AnswerNextWrite(reply);
    PrinterInfoBlock23 block;
    std::memset(&block, 0xCC, sizeof(block));
    ASSERT_TRUE(printer.GetPrinterInfo(link.get(), deck, &block));
    // A 192-byte reply is 4 head bytes, the 124 common bytes and one 64-byte deck part. That part
    // lands at 125 for deck 1 or 189 for deck 2. The other deck's 64 bytes and its six-byte copy
    // are zeroed, overwriting the 0xCC.
    const size_t carried = deck == 1 ? 125 : 189, empty = deck == 1 ? 189 : 125;
    EXPECT_EQ(deck, block.bytes[0]);
    EXPECT_EQ(0, std::memcmp(block.bytes + 1, reply.data() + 4, 124));
    EXPECT_EQ(0, std::memcmp(block.bytes + carried, reply.data() + 128, 64));
    EXPECT_EQ(Bytes(64, 0), Bytes(block.bytes + empty, block.bytes + empty + 64));
    EXPECT_EQ(0, std::memcmp(block.bytes + (deck == 1 ? 255 : 261), reply.data() + 128, 6));
    EXPECT_EQ(Bytes(6, 0), Bytes(block.bytes + (deck == 1 ? 261 : 255), block.bytes + (deck == 1 ? 267 : 261)));
  }
}

TEST_F(Printer23CommandTest, InformationForAnUnknownDeckOrWithAnotherDeckEchoedFails) {
  PrinterInfoBlock23 block{};
  // Decks 3 and -1 are refused with Error_FuncParamError before any frame is written.
  for (int deck : {3, -1}) {
    EXPECT_FALSE(printer.GetPrinterInfo(link.get(), deck, &block));
    EXPECT_EQ(Error_FuncParamError, printer.GetLastError());
  }
  EXPECT_TRUE(Sent().empty());

  // Asked for deck 1, the printer answers for deck 2: refused, and the block is not touched.
  family->AnswerNextWrite(NumberedInfoReply('2', 192));
  block.bytes[0] = 0x77;
  CUSBPrinter23 fresh;
  EXPECT_FALSE(fresh.GetPrinterInfo(link.get(), 1, &block));
  EXPECT_EQ(Error_Something, fresh.GetLastError());
  // The block is written only after the echoed deck passes the check, so byte 0 keeps 0x77.
  EXPECT_EQ(0x77, block.bytes[0]);
}

TEST_F(Printer23CommandTest, PrintSizeAnswersAreTheLastThreeReplyBytes) {
  // The answer is reply bytes 3-5 unchanged, and a size of 0 is accepted.
  family->AnswerNextWrite({0xE4, 0x56, 0x33, 0x01, 0x00, 0xFF});
  uint8_t answer[3] = {9, 9, 9};
  ASSERT_TRUE(printer.CheckPrintSize(link.get(), 0, false, answer));
  EXPECT_EQ((Bytes{0x01, 0x00, 0xFF}), Bytes(answer, answer + 3));
}

TEST_F(Printer23CommandTest, MediaRemainRefusesAReplyEchoingTheDeckCharacter) {
  // Reply byte 3 must be 0x00. An echoed deck character '1' is refused and remain keeps 7.
  family->AnswerNextWrite({0xE4, 0x56, 0x34, 0x31, 0x00, 0x05});
  uint16_t remain = 7;
  EXPECT_FALSE(printer.GetMediaRemainAfterAllJobPrinted(link.get(), 1, &remain));
  EXPECT_EQ(Error_Something, printer.GetLastError());
  EXPECT_EQ(7, remain);
}

Bytes HistoryReply(const std::string& text) {
  // The deck character is fixed at '1', so these replies suit requests for deck 1, and for deck 0,
  // which is sent as '1'.
  Bytes reply = MakeReply({0xE4, 0x72, 0x45, 0x31, 0x02, 0x80}, 6);
  reply.resize(6 + text.size());
  std::copy(text.begin(), text.end(), reply.begin() + 6);
  return reply;
}

TEST_F(Printer23CommandTest, HistoryCharactersAreReadAsHexadecimalPairs) {
  std::string text;
  // 320 pairs make 640 characters. Upper-, lower- and mixed-case digits ("a5", "Ff") all parse.
  for (int i = 0; i < 320; ++i) {
    static const char* const kPairs[] = {"00", "7F", "a5", "Ff", "10", "9c"};
    text += kPairs[i % 6];
  }
  family->AnswerNextWrite(HistoryReply(text));
  uint8_t history[320] = {};
  ASSERT_TRUE(printer.GetErrorHistory(link.get(), history, 1));
  const uint8_t expected[] = {0x00, 0x7F, 0xA5, 0xFF, 0x10, 0x9C};
  for (int i = 0; i < 320; ++i) ASSERT_EQ(expected[i % 6], history[i]) << i;
}

TEST_F(Printer23CommandTest, HistoryWithANonHexadecimalCharacterIsRefusedWhole) {
  // "0\0" puts a NUL in the pair; std::string(bad, 2) keeps it.
  for (const char* bad : {"G0", "0g", " 1", "-1", "0\0"}) {
    SCOPED_TRACE(bad);
    std::string text(640, '3');
    text.replace(638, 2, std::string(bad, 2));  // the very last pair
    family->AnswerNextWrite(HistoryReply(text));
    uint8_t history[320];
    std::memset(history, 0xEE, sizeof(history));
    CUSBPrinter23 fresh;
    EXPECT_FALSE(fresh.GetErrorHistory(link.get(), history, 1));
    EXPECT_EQ(Error_Something, fresh.GetLastError());
    // Since only the last pair is bad and the output is still all 0xEE, the whole text is checked
    // before anything is written to the output.
    EXPECT_EQ(Bytes(320, 0xEE), Bytes(history, history + 320));
  }
}

TEST_F(Printer23CommandTest, NullOutputsAreRefusedBeforeAnythingIsSent) {
  EXPECT_FALSE(printer.GetJobStatus(link.get(), 1, nullptr));
  EXPECT_FALSE(printer.GetPrinterInfo(link.get(), 0, nullptr));
  EXPECT_FALSE(printer.CheckPrintSize(link.get(), 0, false, nullptr));
  EXPECT_FALSE(printer.GetMediaRemainAfterAllJobPrinted(link.get(), 1, nullptr));
  EXPECT_FALSE(printer.GetErrorHistory(link.get(), nullptr, 1));
  // Only the last call's error is checked. Sent() being empty shows that none of the five queries
  // wrote a frame.
  EXPECT_EQ(Error_FuncParamError, printer.GetLastError());
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace qx::testing
