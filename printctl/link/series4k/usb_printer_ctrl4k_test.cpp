// The 4k-series command set end to end through the transport against a scripted printer: the frames
// that go out, the replies that are taken or refused, and what each operation makes of them.
#include "link/series4k/usb_printer_ctrl4k.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"
#include "platform/clock.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;
using printctl::QX4MediaBytes;

using Call = std::function<bool(CUSBPrinterCtrl4k&)>;

// Drives a CUSBPrinterCtrl4k built by the Printer4kCtrlTest fixture against a scripted device:
// `family` queues one answer per written frame or refuses a given frame, `device` records what
// went out, and `Sent()` returns that record. QueryCases and GuardedCases are tables of calls with
// their expected frames and replies. Several tests replay each table, first with well-formed
// replies and then with damaged ones. Between cases, `Reopen()` or `ClearRecord()` keeps one
// case's frames and leftover answers from leaking into the next. The timing tests read the real
// tick clock, so they take seconds to run.
const Bytes kMode0 = {0x1B, 'S', 0x00, 0x00};
const Bytes kMode2 = {0x1B, 'S', 0xC3, 0x3C};
const Bytes kMode3 = {0x1B, 'S', 0x96, 0x69};
const Bytes kTestOn = {0x1B, 'v', '1', 0x00};
const Bytes kTestOff = {0x1B, 'v', '0', 0x00};
// The reply SetTestMode accepts; changing only its last byte is enough for it to be refused.
const Bytes kDone = {0xE4, 'D', 'O', 'N', 'E'};
// An empty answer that keeps answers lined up one per frame for frames such as mode switches.
const Bytes kNoAnswer = {};

// Builds an indexed-data reply: lead 0xE4, 'r', the index, the data length big-endian in two
// bytes, then the data. For example, Indexed(16, ten bytes) is 15 bytes long, with 0x00 0x0A at
// offsets 3 and 4.
Bytes Indexed(uint8_t index, const Bytes& data) {
  Bytes reply(5 + data.size());
  reply[0] = 0xE4;
  reply[1] = 'r';
  reply[2] = index;
  reply[3] = static_cast<uint8_t>(data.size() >> 8);
  reply[4] = static_cast<uint8_t>(data.size());
  std::copy(data.begin(), data.end(), reply.begin() + 5);
  return reply;
}

// Fills a reply of kErrorHistoryReplySize with ASCII '0', so any entry not given in `entries`
// reads back as zero. The text is written after the four-byte head and must fit in the space left.
Bytes History(const std::string& entries) {
  Bytes reply(CUSBPrinterCtrl4k::kErrorHistoryReplySize, '0');
  const uint8_t head[] = {0xE4, 0x6A, 0x36, 0x45};
  std::copy(std::begin(head), std::end(head), reply.begin());
  std::copy(entries.begin(), entries.end(), reply.begin() + 4);
  return reply;
}

// A query: the frames it sends, the answers to them (one per frame), which of them it checks and
// how many of that reply's leading bytes.
struct QueryCase {
  const char* name;
  Call call;
  std::vector<Bytes> frames;
  std::vector<Bytes> answers;
  // Index into `answers` of the reply under test; for guarded reads it is 1, because answer 0
  // belongs to the mode switch.
  size_t checkedReply;
  // How many leading bytes the head-refusal test damages one at a time: 2 for information blocks,
  // 4 for the history, 5 for the indexed, 'K' and DONE replies.
  size_t checkedHead;
};

// The output records are static so that capture-free lambdas can point at them and still be valid
// after the vector is returned. The table is rebuilt on every call, so a test cannot alter another
// test's cases.
std::vector<QueryCase> QueryCases() {
  static int32_t count;
  static QX4FWInfo fw;
  static QX4MediaBytes media;
  static int16_t value;
  static QX4PaperRemain remain;
  static QX4PrinterNumber number;
  static char serial[6];
  static QX4ErrorHistoryEntry history[CUSBPrinterCtrl4k::kErrorHistoryEntries];
  static uint16_t flags;
  // Captured by value because it is a local; the lambda then passes the address of its own copy.
  const int32_t on = 1;
  const Bytes status = {0x1B, 'V', '0', 0x00};
  const Bytes counter = {0x1B, 'V', '#', 0x00};
  return {
      {"status", [](auto& c) { return c.ReadStatus(nullptr) == 0; }, {status}, {InfoBlock4k('0')}, 0, 2},
      {"memory flags", [](auto& c) { return c.GetMemoryStatusData(&flags); }, {status}, {InfoBlock4k('0')}, 0, 2},
      {"total count", [](auto& c) { return c.GetTotalPrintCount(&count); }, {kMode2, counter, kMode0},
       {kNoAnswer, InfoBlock4k('#'), kNoAnswer}, 1, 2},
      {"total count 2", [](auto& c) { return c.GetTotalPrintCount2(&count); }, {counter}, {InfoBlock4k('#')}, 0, 2},
      {"firmware", [](auto& c) { return c.GetFWInfo(&fw); }, {counter}, {InfoBlock4k('#')}, 0, 2},
      {"media", [](auto& c) { return c.GetMediaInfo(&media); }, {{0x1B, 'V', '$', 0x00}}, {InfoBlock4k('$')}, 0, 2},
      {"paper remain", [](auto& c) { return c.CheckPaperRemain(&remain); }, {{0x1B, 'V', '!', 0x00}},
       {InfoBlock4k('!')}, 0, 2},
      {"printer number", [](auto& c) { return c.GetPrinterNumber(&number); }, {{0x1B, 'r', 16, 0x00}},
       {Indexed(16, Bytes(10, '7'))}, 0, 5},
      {"serial number", [](auto& c) { return c.Get_iSerialNumber(serial); }, {{0x1B, 'r', 110, 0x00}},
       {Indexed(110, Bytes(24, 0))}, 0, 5},
      {"printer value 1", [](auto& c) { return c.GetPrinterValue(1, &value); }, {{0x1B, 'K', 0x01, 0x00}},
       {{0xE4, 'K', 0x01, 0x00, 0x02, 0x12, 0x34}}, 0, 5},
      {"kind code", [](auto& c) { return c.GetPrinterKindCode(&value); }, {kMode3, {0x1B, 'K', 0x7F, 0x00}, kMode0},
       {kNoAnswer, {0xE4, 'K', 0x7F, 0x00, 0x02, 0x10, 0x5E}, kNoAnswer}, 1, 5},
      {"test mode on", [on](auto& c) { return c.SetTestMode(&on); }, {kTestOn}, {kDone}, 0, 5},
      {"error history", [](auto& c) { return c.ReadErrorHistory(history); }, {{0x1B, 0x6A, 0x36, 0x45}},
       {History("")}, 0, 4},
  };
}

class Ctrl4kCommandTest : public Printer4kCtrlTest {};

// Beyond matching the frames, nothing may be left waiting on bulk-in and no queued answer may stay
// unused. Together these show that each query reads exactly the replies it is given and no more.
TEST_F(Ctrl4kCommandTest, EachQuerySendsItsFramesAndTakesAWellFormedReply) {
  for (const QueryCase& c : QueryCases()) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    for (const Bytes& answer : c.answers) family->AnswerNextWrite(answer);
    EXPECT_TRUE(c.call(*ctrl));
    EXPECT_EQ(c.frames, Sent());
    EXPECT_EQ(0u, device->pendingBulkIn());
    EXPECT_EQ(0u, family->queuedWriteAnswers());
  }
}

// XOR with 0x5A always changes the byte. A failure must therefore come from the head check and not
// from a coincidence. The queue must still drain, so guarded reads still send their return to mode
// 0 after the refusal.
TEST_F(Ctrl4kCommandTest, EachQueryRefusesAReplyWithAWrongHeadByte) {
  for (const QueryCase& c : QueryCases()) {
    for (size_t i = 0; i < c.checkedHead; ++i) {
      SCOPED_TRACE(std::string(c.name) + ", reply byte " + std::to_string(i));
      Reopen();
      std::vector<Bytes> answers = c.answers;
      // Copies the answers so that the table's well-formed replies stay intact for the next byte.
      answers[c.checkedReply][i] ^= 0x5A;
      for (const Bytes& answer : answers) family->AnswerNextWrite(answer);
      EXPECT_FALSE(c.call(*ctrl));
      EXPECT_EQ(Error_Something, ctrl->GetLastError());
      EXPECT_EQ(0u, family->queuedWriteAnswers());
    }
  }
}

// Dropping the last byte makes the read come up short. The failure then carries the transport's
// Error_Busy, not the controller's own refusal code Error_Something.
TEST_F(Ctrl4kCommandTest, EachQueryFailsWithTheTransportsErrorOnAShortReply) {
  for (const QueryCase& c : QueryCases()) {
    SCOPED_TRACE(c.name);
    Reopen();
    std::vector<Bytes> answers = c.answers;
    answers[c.checkedReply].pop_back();
    for (const Bytes& answer : answers) family->AnswerNextWrite(answer);
    EXPECT_FALSE(c.call(*ctrl));
    EXPECT_EQ(Error_Busy, ctrl->GetLastError());
  }
}

TEST_F(Ctrl4kCommandTest, QueriesNeedBothPipesAndSendNothingWithoutThem) {
  // Opening only pipe 1 or only pipe 2 must be enough for every query to refuse before writing
  // anything.
  for (int32_t pipe : {1, 2}) {
    for (const QueryCase& c : QueryCases()) {
      SCOPED_TRACE(std::string(c.name) + ", pipe " + std::to_string(pipe) + " only");
      ctrl.reset();
      ctrl = MakeCtrl(usbNo);
      ASSERT_TRUE(ctrl->OpenPipe(pipe, "USB"));
      if (std::string(c.name) == "status") {
        // The status read answers 1 and leaves the last error alone.
        EXPECT_EQ(Error_Something, ctrl->ReadStatus(nullptr));
        EXPECT_EQ(0, ctrl->GetLastError());
        continue;
      }
      EXPECT_FALSE(c.call(*ctrl));
      EXPECT_EQ(Error_Something, ctrl->GetLastError());
    }
  }
  // The record is not cleared inside the loops, so this one check covers every case and both
  // pipes.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Ctrl4kCommandTest, StatusCodeIsAlsoTheLastError) {
  // A block that ReadStatus accepts with result 0 and state 1.
  Answer({StatusBlock4k('C', 3, 0x80, 0x0004)});
  int32_t state = -1;
  EXPECT_EQ(0, ctrl->ReadStatus(&state));
  EXPECT_EQ(1, state);
  // Here the flag word alone produces 1013, which is returned, kept as the last error, and pairs
  // with state 0.
  Answer({StatusBlock4k(0, 0, 0, 0x0800)});
  EXPECT_EQ(1013, ctrl->ReadStatus(&state));
  EXPECT_EQ(1013, ctrl->GetLastError());
  EXPECT_EQ(0, state);

  ctrl->printerID = 19;  // series 8 shows its printing in the flags
  Answer({StatusBlock4k(0, 0, 0xFF)});
  EXPECT_EQ(102, ctrl->ReadStatus(&state));

  Answer({{'0'}});  // a short block: the transport's error, the state untouched
  state = 7;
  EXPECT_EQ(Error_Busy, ctrl->ReadStatus(&state));
  EXPECT_EQ(7, state);
}

// Printer 14 must wait at least 5000 ms before the information read. Printer 180 must wait at
// least 50 ms but stay under 5000, which shows its wait is shorter and not the same.
TEST_F(Ctrl4kCommandTest, InformationIsReadAfterTheSeriesWait) {
  const struct {
    int16_t printerID;
    uint32_t atLeast;
  } cases[] = {{14, 5000}, {180, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printerID);
    Reopen(c.printerID);
    Answer({InfoBlock4k('#')});
    QX4FWInfo fw;
    const uint32_t start = plat::GetTickCount();
    EXPECT_TRUE(ctrl->GetFWInfo(&fw));
    const uint32_t took = plat::GetTickCount() - start;
    EXPECT_GE(took, c.atLeast);
    if (c.atLeast < 5000) {
      EXPECT_LT(took, 5000u);
    }
  }
}

// Every call that takes a pointer must reject null with kErrorNullPointer4k before any frame is
// written.
TEST_F(Ctrl4kCommandTest, NullRecordsAreRefusedWith1000AndNothingIsSent) {
  const std::pair<const char*, Call> cases[] = {
      {"total count", [](auto& c) { return c.GetTotalPrintCount(nullptr); }},
      {"total count 2", [](auto& c) { return c.GetTotalPrintCount2(nullptr); }},
      {"firmware", [](auto& c) { return c.GetFWInfo(nullptr); }},
      {"media", [](auto& c) { return c.GetMediaInfo(nullptr); }},
      {"media type", [](auto& c) { return c.GetMediaType(nullptr); }},
      {"paper rest", [](auto& c) { return c.WarningPaperRest(nullptr); }},
      {"paper remain", [](auto& c) { return c.CheckPaperRemain(nullptr); }},
      {"set number", [](auto& c) { return c.SetPrinterNumber(nullptr); }},
      {"get number", [](auto& c) { return c.GetPrinterNumber(nullptr); }},
      {"serial", [](auto& c) { return c.Get_iSerialNumber(nullptr); }},
      {"printer value", [](auto& c) { return c.GetPrinterValue(0, nullptr); }},
      {"kind code", [](auto& c) { return c.GetPrinterKindCode(nullptr); }},
      {"test mode", [](auto& c) { return c.SetTestMode(nullptr); }},
      {"read history", [](auto& c) { return c.ReadErrorHistory(nullptr); }},
      {"history", [](auto& c) { return c.GetErrorHistory(nullptr); }},
      {"memory flags", [](auto& c) { return c.GetMemoryStatusData(nullptr); }},
      {"information block", [](auto& c) { return c.ReadInfo(nullptr, '0', 50); }},
      {"indexed data", [](auto& c) { return c.ReadData(nullptr, 16, 10); }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    Reopen();
    EXPECT_FALSE(call(*ctrl));
    EXPECT_EQ(printctl::kErrorNullPointer4k, ctrl->GetLastError());
  }
  // Checked once after all cases, so any one call that wrote a frame would show here.
  EXPECT_TRUE(Sent().empty());
}

// Modes 0 to 3 each send one four-byte frame with its own pair of code bytes.
TEST_F(Ctrl4kCommandTest, AccessModesSendTheirCodesLowByteFirst) {
  const std::pair<int32_t, Bytes> cases[] = {{0, kMode0}, {1, {0x1B, 'S', 0xA5, 0x5A}}, {2, kMode2}, {3, kMode3}};
  for (const auto& [mode, frame] : cases) {
    SCOPED_TRACE(mode);
    device->ClearRecord();
    EXPECT_TRUE(ctrl->SetAccessMode(mode));
    EXPECT_EQ(std::vector<Bytes>{frame}, Sent());
  }
  device->ClearRecord();
  // Values outside 0 to 3 are refused without a frame; the last error is checked only after the -1
  // call.
  EXPECT_FALSE(ctrl->SetAccessMode(4));
  EXPECT_FALSE(ctrl->SetAccessMode(-1));
  EXPECT_EQ(Error_FuncParamError, ctrl->GetLastError());
  EXPECT_TRUE(Sent().empty());
}

// The counter bytes are packed decimal digits. 0x12 0x34 0x56 at offsets 3 to 5 read as 123456,
// not 0x123456 = 1193046. Offsets 33 to 35 give the second counter, 987654. The first read is
// guarded by mode 2, hence the empty answers around the block.
TEST_F(Ctrl4kCommandTest, CountersAreReadFromTheirPlacesInTheCounterBlock) {
  const Bytes block = InfoBlock4k('#', {{3, 0x12}, {4, 0x34}, {5, 0x56}, {33, 0x98}, {34, 0x76}, {35, 0x54}});
  Answer({kNoAnswer, block, kNoAnswer});
  int32_t count = -1;
  EXPECT_TRUE(ctrl->GetTotalPrintCount(&count));
  EXPECT_EQ(123456, count);
  Answer({block});
  EXPECT_TRUE(ctrl->GetTotalPrintCount2(&count));
  EXPECT_EQ(987654, count);
}

// A guarded read: the mode it switches to, the command, and its reply.
struct GuardedCase {
  const char* name;
  Call call;
  Bytes mode;
  Bytes command;
  Bytes reply;
};

// Statics for the same reason as in QueryCases: the lambdas capture nothing and must point at
// storage that outlives the call.
std::vector<GuardedCase> GuardedCases() {
  static int32_t count;
  static int16_t kind;
  return {
      {"total count", [](auto& c) { return c.GetTotalPrintCount(&count); }, kMode2, {0x1B, 'V', '#', 0x00},
       InfoBlock4k('#')},
      {"kind code", [](auto& c) { return c.GetPrinterKindCode(&kind); }, kMode3, {0x1B, 'K', 0x7F, 0x00},
       {0xE4, 'K', 0x7F, 0x00, 0x02, 0x10, 0x5E}},
  };
}

TEST_F(Ctrl4kCommandTest, GuardedReadsReturnToMode0AfterAFailedRead) {
  for (const GuardedCase& c : GuardedCases()) {
    SCOPED_TRACE(c.name);
    Reopen();
    device->ClearRecord();
    Bytes wrong = c.reply;
    // Flipping the lead byte makes the reply be refused after the mode switch has already
    // succeeded.
    wrong[0] ^= 0x01;
    Answer({kNoAnswer, wrong, kNoAnswer});
    EXPECT_FALSE(c.call(*ctrl));
    EXPECT_EQ(Error_Something, ctrl->GetLastError());
    // The return to mode 0 is sent even though the read failed.
    EXPECT_EQ((std::vector<Bytes>{c.mode, c.command, kMode0}), Sent());
  }
}

// The read itself succeeds, but a refused return to mode 0 still fails the call, with the
// transport's error.
TEST_F(Ctrl4kCommandTest, GuardedReadsFailWhenTheReturnToMode0Fails) {
  for (const GuardedCase& c : GuardedCases()) {
    SCOPED_TRACE(c.name);
    Reopen();
    Answer({kNoAnswer, c.reply, kNoAnswer});
    family->RefuseFrame(kMode0);
    EXPECT_FALSE(c.call(*ctrl));
    EXPECT_EQ(Error_Busy, ctrl->GetLastError());
  }
}

TEST_F(Ctrl4kCommandTest, GuardedReadsStopWhenTheModeSwitchFails) {
  for (const GuardedCase& c : GuardedCases()) {
    SCOPED_TRACE(c.name);
    Reopen();
    device->ClearRecord();
    family->RefuseFrame(c.mode);
    EXPECT_FALSE(c.call(*ctrl));
    EXPECT_EQ(Error_Busy, ctrl->GetLastError());
    // Nothing is asked outside the mode, and the printer is put back to normal all the same.
    EXPECT_EQ((std::vector<Bytes>{c.mode, kMode0}), Sent());
  }
}

TEST_F(Ctrl4kCommandTest, PrinterValuesAreBigEndian) {
  int16_t value = -1;
  // The value bytes are big-endian: 0x01 0x88 is 392.
  Answer({{0xE4, 'K', 0x00, 0x00, 0x02, 0x01, 0x88}});
  EXPECT_TRUE(ctrl->GetPrinterValue(0, &value));
  EXPECT_EQ(392, value);
  Answer({kNoAnswer, {0xE4, 'K', 0x7F, 0x00, 0x02, 0x10, 0x5E}, kNoAnswer});
  EXPECT_TRUE(ctrl->GetPrinterKindCode(&value));
  EXPECT_EQ(0x105E, value);
  // A refused reply leaves the value at 0.
  Answer({{0xE4, 'K', 0x01, 0x00, 0x03, 0x01, 0x88}});
  EXPECT_FALSE(ctrl->GetPrinterValue(1, &value));
  EXPECT_EQ(0, value);
}

TEST_F(Ctrl4kCommandTest, FirmwareVersionsAreThreeSixCharacterFields) {
  Bytes block = InfoBlock4k('#');
  const char* text = "AAAAAABBBBBBxxxxxxCCCCCC";
  // The three fields are taken from block offsets 6 to 11, 12 to 17 and 24 to 29. The `x` bytes at
  // 18 to 23 are skipped.
  std::memcpy(block.data() + 6, text, 24);
  Answer({block});
  QX4FWInfo fw;
  // Prefilling with '#' shows that every checked byte was written by the call.
  std::memset(&fw, '#', sizeof(fw));
  ASSERT_TRUE(ctrl->GetFWInfo(&fw));
  EXPECT_EQ("AAAAAA", std::string(fw.version_info1, 6));
  EXPECT_EQ("BBBBBB", std::string(fw.version_info2, 6));
  EXPECT_EQ("CCCCCC", std::string(fw.version_info3, 6));

  // A failed read leaves the record cleared.
  std::memset(&fw, '#', sizeof(fw));
  // A '$' block in answer to the '#' request is refused.
  Answer({InfoBlock4k('$')});
  EXPECT_FALSE(ctrl->GetFWInfo(&fw));
  EXPECT_EQ(std::string(18, '\0'), std::string(reinterpret_cast<const char*>(&fw), 18));
}

TEST_F(Ctrl4kCommandTest, MediaBytesAndTheirDefaults) {
  // Offset 14 gives mediaType and offset 26 gives mediaBackInfo.
  Answer({InfoBlock4k('$', {{14, 0x83}, {26, 0x05}})});
  QX4MediaBytes media{};
  ASSERT_TRUE(ctrl->GetMediaInfo(&media));
  EXPECT_EQ(0x83, media.mediaType);
  EXPECT_EQ(0x05, media.mediaBackInfo);

  Answer({InfoBlock4k('!')});
  // After a refused block, both fields are overwritten with their defaults: 0xFFFF for mediaType
  // and 0 for mediaBackInfo.
  media = {0x1234, 0x56};
  EXPECT_FALSE(ctrl->GetMediaInfo(&media));
  EXPECT_EQ(0xFFFF, media.mediaType);
  EXPECT_EQ(0, media.mediaBackInfo);

  int16_t type = 0;
  Answer({InfoBlock4k('$', {{14, 0x02}})});
  EXPECT_TRUE(ctrl->GetMediaType(&type));
  EXPECT_EQ(2, type);
  // With no reply, GetMediaType reports -1.
  Answer({kNoAnswer});
  EXPECT_FALSE(ctrl->GetMediaType(&type));
  EXPECT_EQ(-1, type);
}

TEST_F(Ctrl4kCommandTest, PaperRemainIsFifteenBitsAndAWarningBit) {
  const struct {
    uint8_t high, low;
    uint16_t sheets;
    int32_t state;
  } cases[] = {{0x81, 0x23, 0x0123, 1}, {0x7F, 0xFF, 0x7FFF, 0}, {0x00, 0x00, 0, 0}, {0x80, 0x00, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheets);
    Answer({InfoBlock4k('!', {{42, c.high}, {43, c.low}})});
    QX4PaperRemain remain{0xAAAA, 0x5555, -1};
    ASSERT_TRUE(ctrl->CheckPaperRemain(&remain));
    EXPECT_EQ(c.sheets, remain.restSheet);
    EXPECT_EQ(c.state, remain.restState);
    // `reserved` is never touched by the read.
    EXPECT_EQ(0x5555, remain.reserved);
  }
}

TEST_F(Ctrl4kCommandTest, PaperWarningSetsTheLevelAndReadsTheRestAfterASecond) {
  const struct {
    int16_t level;
    uint8_t levelByte;
  } cases[] = {{5, 0x85}, {20, 0x94}, {0, 0x80}, {37, 0x85}, {-1, 0x00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    device->ClearRecord();
    // The answers match the three frames in order: status read, page write (empty answer),
    // paper-remain read. 0x80 0x04 gives 4 sheets with the warning bit set.
    Answer({StatusBlock4k(0, 0, 0xFF), kNoAnswer, InfoBlock4k('!', {{42, 0x80}, {43, 0x04}})});
    QX4PaperRest rest{c.level, 0, -1};
    const uint32_t start = plat::GetTickCount();
    ASSERT_TRUE(ctrl->WarningPaperRest(&rest));
    // The paper-remain read comes at least one second after the page write.
    EXPECT_GE(plat::GetTickCount() - start, 1000u);
    EXPECT_EQ(4, rest.restSheet);
    EXPECT_EQ(1, rest.restState);
    // The page is a 50-byte frame: ESC 'W' 0x21 '.', then 0x08 at offset 9 and the level byte at
    // offset 46.
    Bytes page(50, 0);
    page[0] = 0x1B;
    page[1] = 'W';
    page[2] = 0x21;
    page[3] = '.';
    page[2 + 7] = 0x08;
    page[2 + 44] = c.levelByte;
    EXPECT_EQ((std::vector<Bytes>{{0x1B, 'V', '0', 0x00}, page, {0x1B, 'V', '!', 0x00}}), Sent());
  }
}

TEST_F(Ctrl4kCommandTest, PaperWarningRefusesABusyPrinter) {
  const struct {
    uint8_t stage, flags;
    bool busy;
  } cases[] = {{'P', 0xFF, true}, {'P', 0x80, false}, {0, 0xFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.flags));
    Reopen();
    device->ClearRecord();
    Answer({StatusBlock4k(c.stage, 0, c.flags)});
    if (!c.busy) Answer({kNoAnswer, InfoBlock4k('!')});
    QX4PaperRest rest{3, 0, 0};
    EXPECT_EQ(!c.busy, ctrl->WarningPaperRest(&rest));
    // A busy printer gets only the status read; otherwise all three frames are sent.
    EXPECT_EQ(c.busy ? 1u : 3u, Sent().size());
    if (c.busy) {
      EXPECT_EQ(Error_Busy, ctrl->GetLastError());
    }
  }
}

TEST_F(Ctrl4kCommandTest, PaperWarningStopsAtAFailedPageWrite) {
  Answer({StatusBlock4k(0, 0, 0)});
  Bytes page(50, 0);
  page[0] = 0x1B;
  page[1] = 'W';
  page[2] = 0x21;
  page[3] = '.';
  page[9] = 0x08;
  // Level 3 gives the level byte 0x83, so this refusal matches exactly the page the call builds.
  page[46] = 0x83;
  family->RefuseFrame(page);
  QX4PaperRest rest{3, 0x1111, 7};
  EXPECT_FALSE(ctrl->WarningPaperRest(&rest));
  EXPECT_EQ(Error_Busy, ctrl->GetLastError());
  // The status read and the refused page are sent, but the remain read is not, and `rest` keeps
  // its values.
  EXPECT_EQ(2u, Sent().size());
  EXPECT_EQ(0x1111, rest.restSheet);
  EXPECT_EQ(7, rest.restState);
}

TEST_F(Ctrl4kCommandTest, PrinterNumberGoesOutAsSixteenBytesAndComesBackAsIndexedData) {
  ASSERT_TRUE(ctrl->CloseBulk());
  ASSERT_TRUE(ctrl->OpenPipe(1, "USB"));  // setting it needs only the out pipe
  QX4PrinterNumber number;
  std::memcpy(number.number, "0123456789", 10);
  EXPECT_TRUE(ctrl->SetPrinterNumber(&number));
  // The six-byte head ends with the length, 0x00 0x0A, and the ten number bytes follow it.
  Bytes frame = {0x1B, 0x45, 0x53, 0x90, 0x00, 0x0A};
  frame.insert(frame.end(), number.number, number.number + 10);
  EXPECT_EQ(std::vector<Bytes>{frame}, Sent());

  Reopen();
  Answer({Indexed(16, Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'})});
  std::memset(&number, 0, sizeof(number));
  ASSERT_TRUE(ctrl->GetPrinterNumber(&number));
  EXPECT_EQ("ABCDEFGHIJ", std::string(number.number, 10));

  // A refused reply (another length than the index's) leaves the record filled with 0xFF.
  Answer({Indexed(16, Bytes(11, 'Z'))});
  EXPECT_FALSE(ctrl->GetPrinterNumber(&number));
  EXPECT_EQ(std::string(10, '\xFF'), std::string(number.number, 10));
}

// Fills a 24-byte data part with 0xEE and writes six 16-bit units little-endian at offsets 12 to
// 23. Missing characters become 0.
Bytes SerialReply(const std::vector<uint16_t>& characters) {
  Bytes data(24, 0xEE);
  for (size_t i = 0; i < 6; ++i) {
    const uint16_t unit = i < characters.size() ? characters[i] : 0;
    data[12 + 2 * i] = static_cast<uint8_t>(unit);
    data[13 + 2 * i] = static_cast<uint8_t>(unit >> 8);
  }
  return Indexed(110, data);
}

// The six units are converted to UTF-8 and only the first six bytes of the result are kept. The
// 12-byte buffer shows that nothing is written past byte 6.
TEST_F(Ctrl4kCommandTest, SerialNumberIsSixCharactersAndNeverMore) {
  const struct {
    const char* name;
    std::vector<uint16_t> characters;
    std::string expected;  // six bytes
  } cases[] = {
      {"ascii", {'5', 'A', '1', '2', '3', '4'}, "5A1234"},
      {"short", {'A', 'B', '1'}, std::string("AB1\0\0\0", 6)},
      // Six characters of two bytes each once converted: only the first six bytes are copied.
      {"wide", {0xE9, 0xE9, 0xE9, 0xE9, 0xE9, 0xE9}, "\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"three-byte", {0x4E2D, 0x6587, 'x'}, "\xE4\xB8\xAD\xE6\x96\x87"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer({SerialReply(c.characters)});
    char buffer[12];
    std::memset(buffer, 'g', sizeof(buffer));
    ASSERT_TRUE(ctrl->Get_iSerialNumber(buffer));
    EXPECT_EQ(c.expected, std::string(buffer, 6));
    EXPECT_EQ(std::string(6, 'g'), std::string(buffer + 6, 6)) << "written past the six characters";
  }

  // A failed read leaves the field emptied.
  Answer({kNoAnswer});
  char buffer[6];
  std::memset(buffer, 'g', sizeof(buffer));
  EXPECT_FALSE(ctrl->Get_iSerialNumber(buffer));
  EXPECT_EQ(std::string(6, '\0'), std::string(buffer, 6));
}

TEST_F(Ctrl4kCommandTest, TestModeWantsDone) {
  // Any nonzero value sends the '1' frame; 0 sends the '0' frame.
  const int32_t on = 7;
  const int32_t off = 0;
  Answer({kDone, kDone});
  EXPECT_TRUE(ctrl->SetTestMode(&on));
  EXPECT_TRUE(ctrl->SetTestMode(&off));
  EXPECT_EQ((std::vector<Bytes>{kTestOn, kTestOff}), Sent());
  Answer({{0xE4, 'D', 'O', 'N', 'F'}});
  EXPECT_FALSE(ctrl->SetTestMode(&on));
  EXPECT_EQ(Error_Something, ctrl->GetLastError());
}

TEST_F(Ctrl4kCommandTest, ErrorHistoryIsReadInTestMode) {
  // GetErrorHistory wraps the read between test mode on and off, one answer per frame. The first
  // ten characters give code1 1, code2 2 and count 42, so the count digits are read as decimal,
  // not as 0x42. The later entries stay '0' and read as zero.
  Answer({kDone, History("0102000042ffffff"), kDone});
  QX4ErrorHistoryEntry entries[CUSBPrinterCtrl4k::kErrorHistoryEntries];
  std::memset(entries, 0xEE, sizeof(entries));
  ASSERT_TRUE(ctrl->GetErrorHistory(entries));
  EXPECT_EQ((std::vector<Bytes>{kTestOn, {0x1B, 0x6A, 0x36, 0x45}, kTestOff}), Sent());
  EXPECT_EQ(1, entries[0].code1);
  EXPECT_EQ(2, entries[0].code2);
  EXPECT_EQ(42, entries[0].count);
  EXPECT_EQ(0, entries[19].code1);
  EXPECT_EQ(0, entries[19].count);
}

TEST_F(Ctrl4kCommandTest, ErrorHistoryFailsWhenEitherTestModeSwitchFails) {
  QX4ErrorHistoryEntry entries[CUSBPrinterCtrl4k::kErrorHistoryEntries];
  // Switching off fails: the history was read, the result is still a failure.
  Answer({kDone, History("0102000042"), {0xE4, 'N', 'O', 'P', 'E'}});
  EXPECT_FALSE(ctrl->GetErrorHistory(entries));
  EXPECT_EQ(Error_Something, ctrl->GetLastError());
  EXPECT_EQ(3u, Sent().size());

  // Switching on fails: the history is not asked for, and test mode is switched off.
  Reopen();
  device->ClearRecord();
  // The first DONE-less reply fails the switch on; the second answer is the DONE for the switch
  // off.
  Answer({{0xE4, 'N', 'O', 'P', 'E'}, kDone});
  EXPECT_FALSE(ctrl->GetErrorHistory(entries));
  EXPECT_EQ((std::vector<Bytes>{kTestOn, kTestOff}), Sent());
}

TEST_F(Ctrl4kCommandTest, IndexedDataChecksTheIndexAndTheLength) {
  const struct {
    const char* name;
    Bytes reply;
    bool taken;
  } cases[] = {
      {"well formed", Indexed(16, Bytes(10, '1')), true},
      {"other index", Indexed(17, Bytes(10, '1')), false},
      {"other length", {0xE4, 'r', 16, 0x00, 0x0B, '1', '1', '1', '1', '1', '1', '1', '1', '1', '1'}, false},
      {"length high byte", {0xE4, 'r', 16, 0x01, 0x0A, '1', '1', '1', '1', '1', '1', '1', '1', '1', '1'}, false},
      {"ESC lead", {0x1B, 'r', 16, 0x00, 0x0A, '1', '1', '1', '1', '1', '1', '1', '1', '1', '1'}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen();
    Answer({c.reply});
    uint8_t data[10] = {};
    EXPECT_EQ(c.taken, ctrl->ReadData(data, 16, 10));
    if (c.taken) {
      EXPECT_EQ(Bytes(10, '1'), Bytes(data, data + 10));
    }
    if (!c.taken) {
      EXPECT_EQ(Error_Something, ctrl->GetLastError());
    }
  }
}

TEST_F(Ctrl4kCommandTest, AFailedCommandWriteFailsWithTheTransportsError) {
  // A refused command frame makes ReadStatus return the transport's Error_Busy code.
  family->RefuseFrame({0x1B, 'V', '0', 0x00});
  EXPECT_EQ(Error_Busy, ctrl->ReadStatus(nullptr));
  family->RefuseFrame({0x1B, 'r', 110, 0x00});
  char serial[6];
  EXPECT_FALSE(ctrl->Get_iSerialNumber(serial));
  EXPECT_EQ(Error_Busy, ctrl->GetLastError());
  // The failed serial-number read left no reply waiting to be read.
  EXPECT_EQ(0u, device->pendingBulkIn());
}

}  // namespace
}  // namespace qx::testing
