// The print-out, memory, cancel and contrast-table commands of the 4k series against a scripted
// printer: the exact frames they send and what they make of the replies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/series4k/usb_printer_ctrl4k_test_fixture.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl4k;

using PrintCall = std::function<bool(CUSBPrinterCtrl4k&)>;

// Bytes are i*7 + i/256 mod 256, so each table differs: i=256 gives 1792+1 = 1793, stored as 1.
Bytes Tables() {
  Bytes tables(CUSBPrinterCtrl4k::kContrastTableSize);
  for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return tables;
}

// Takes head by value and appends tail, leaving the caller's bytes untouched.
Bytes Concat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// One command: the call, every frame it must write in order, and the replies queued before it
// runs.
struct CommandCase {
  const char* name;
  PrintCall call;
  std::vector<Bytes> frames;
  std::vector<Bytes> answers;
};

std::vector<CommandCase> CommandCases() {
  // Static so the capture-less lambda below can fill and compare it.
  static Bytes readBack;
  return {
      {"memory clear", [](auto& c) { return c.MemoryClear(); }, {{0x1B, 0x5A, 0x43, 0x00}}, {}},
      {"release memory", [](auto& c) { return c.ReleaseMemory(); }, {{0x1B, 0x44}}, {}},
      {"job cancel", [](auto& c) { return c.PrintJobCancel(); }, {{0x1B, 0x71, 0x75, 0x69, 0x74, 0x31}}, {}},
      {"matte print-out", [](auto& c) { return c.PrintOutMatteOP(); }, {{0x1B, 0x50, 0x58, 0x00}}, {}},
      {"print command", [](auto& c) { return c.SendPrintCommand('Z'); }, {{0x1B, 0x50, 0x5A, 0x00}}, {}},
      {"sorter mode off", [](auto& c) { return c.PrintOutSorterMode(0, 0x1234); }, {{0x1B, 0x50, 0x4E, 0x00}}, {}},
      {"sorter print-out", [](auto& c) { return c.PrintOutSorterMode(2, 0x0102); },
       {{0x1B, 0x50, 0x55, 0x00, 0x01, 0x02}}, {{0xE4, 0x50, 0x55, 0x00, 0x00, 0x01}}},
      {"contrast table", [](auto& c) { return c.SetContrastTable(Tables().data()); },
       {Concat({0x1B, 0x47, 0xFF, 0x00}, Tables())}, {}},
      {"contrast table read",
       [](auto& c) {
         // Zeroed first so a read that copies nothing cannot equal Tables().
         readBack.assign(CUSBPrinterCtrl4k::kContrastTableSize, 0);
         return c.GetContrastTable(readBack.data()) && readBack == Tables();
       },
       {{0x1B, 0x52, 0xFF, 0x00}}, {Concat({0xE4, 0x52, 0xFF}, Tables())}},
  };
}

class Ctrl4kPrintCommandTest : public Printer4kCtrlTest {};

// Each case starts from a cleared record with its replies queued; no bulk-in data may be left
// over, so every queued reply must have been read.
TEST_F(Ctrl4kPrintCommandTest, EachCommandSendsExactlyItsFrames) {
  for (const CommandCase& c : CommandCases()) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    for (const Bytes& answer : c.answers) family->AnswerNextWrite(answer);
    EXPECT_TRUE(c.call(*ctrl)) << ctrl->GetLastError();
    EXPECT_EQ(c.frames, Sent());
    EXPECT_EQ(0u, device->pendingBulkIn());
  }
}

// A fresh controller with only pipe 2 open: every case fails with Error_Something and writes
// nothing, including those that need both pipes.
TEST_F(Ctrl4kPrintCommandTest, CommandsNeedTheirPipesAndSendNothingWithoutThem) {
  ctrl.reset();
  ctrl = MakeCtrl(usbNo);
  ASSERT_TRUE(ctrl->OpenPipe(2, "USB"));  // the in pipe only
  for (const CommandCase& c : CommandCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.call(*ctrl));
    EXPECT_EQ(Error_Something, ctrl->GetLastError());
  }
  // PrintOut_4k is not in the case list, so it is checked here.
  EXPECT_FALSE(ctrl->PrintOut_4k(180));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Ctrl4kPrintCommandTest, PrintOutCarriesTheModelsLetter) {
  // Model id to its print-out letter; ids with no letter, such as 181, 185 or 1000, send 0x00.
  const std::pair<int16_t, uint8_t> letters[] = {
      {14, 'M'},  {15, 'A'},  {19, 'Q'},  {131, 'E'}, {141, 'I'}, {151, 'G'},  {156, 'G'},  {170, 'N'},
      {173, 'N'}, {174, 'N'}, {180, 'N'}, {183, 'N'}, {181, 0x00}, {185, 0x00}, {1000, 0x00},
  };
  for (const auto& [printerID, letter] : letters) {
    SCOPED_TRACE(printerID);
    device->ClearRecord();
    EXPECT_TRUE(ctrl->PrintOut_4k(printerID));
    EXPECT_EQ((std::vector<Bytes>{{0x1B, 0x50, letter, 0x00}}), Sent());
  }
}

// Series 8 names its tables 'Q' (0x51) in both the 'G' write and the 'R' read, where the other
// models use 0xFF.
TEST_F(Ctrl4kPrintCommandTest, SeriesEightNamesItsContrastTablesQ) {
  Fresh(19);
  ASSERT_TRUE(ctrl->SetContrastTable(Tables().data()));
  Answer({Concat({0xE4, 0x52, 0x51}, Tables())});
  Bytes back(CUSBPrinterCtrl4k::kContrastTableSize);
  ASSERT_TRUE(ctrl->GetContrastTable(back.data()));
  EXPECT_EQ(Tables(), back);
  const std::vector<Bytes> sent = Sent();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(Concat({0x1B, 0x47, 0x51, 0x00}, Tables()), sent[0]);
  EXPECT_EQ((Bytes{0x1B, 0x52, 0x51, 0x00}), sent[1]);
}

// A reply is taken only if it starts 0xE4, 'P', the sent letter, 0x00 and answers non-zero; a
// 5-byte reply fails in the exchange with Error_Busy, and result is 0 after every failure.
TEST_F(Ctrl4kPrintCommandTest, APrintCommandWithAValueFailsUnlessItsReplyTakesIt) {
  const struct {
    const char* name;
    Bytes reply;
    int32_t error;
  } cases[] = {
      {"taken", {0xE4, 0x50, 0x55, 0x00, 0x00, 0x07}, 0},
      {"answered 0", {0xE4, 0x50, 0x55, 0x00, 0x00, 0x00}, Error_Something},
      {"wrong lead", {0x1B, 0x50, 0x55, 0x00, 0x00, 0x07}, Error_Something},
      {"another letter", {0xE4, 0x50, 0x4E, 0x00, 0x00, 0x07}, Error_Something},
      {"not a print reply", {0xE4, 0x52, 0x55, 0x00, 0x00, 0x07}, Error_Something},
      {"short", {0xE4, 0x50, 0x55, 0x00, 0x00}, Error_Busy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Answer({c.reply});
    int16_t result = -1;
    EXPECT_EQ(c.error == 0, ctrl->SendPrintCommandEx('U', 9, &result));
    EXPECT_EQ(c.error, ctrl->GetLastError());
    // The taken reply's last two bytes, 0x00 0x07, come back as 7.
    EXPECT_EQ(c.error == 0 ? 7 : 0, result);
  }
}

TEST_F(Ctrl4kPrintCommandTest, AContrastTableReplyOfAnotherTableIsRefused) {
  // Series 8's 'Q' tables, a 'G' reply and a 0x1B lead are each refused with Error_Something.
  const Bytes replies[] = {Concat({0xE4, 0x52, 0x51}, Tables()), Concat({0xE4, 0x47, 0xFF}, Tables()),
                           Concat({0x1B, 0x52, 0xFF}, Tables())};
  for (const Bytes& reply : replies) {
    Fresh();
    Answer({reply});
    Bytes back(CUSBPrinterCtrl4k::kContrastTableSize, 0xAA);
    EXPECT_FALSE(ctrl->GetContrastTable(back.data()));
    EXPECT_EQ(Error_Something, ctrl->GetLastError());
    EXPECT_EQ(Bytes(CUSBPrinterCtrl4k::kContrastTableSize, 0xAA), back);  // nothing copied
  }
}

// A null table fails with 1000 before anything is written.
TEST_F(Ctrl4kPrintCommandTest, NullTablesAreRefusedWith1000) {
  EXPECT_FALSE(ctrl->SetContrastTable(nullptr));
  EXPECT_EQ(1000, ctrl->GetLastError());
  EXPECT_FALSE(ctrl->GetContrastTable(nullptr));
  EXPECT_EQ(1000, ctrl->GetLastError());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Ctrl4kPrintCommandTest, AContrastTableThatDoesNotAllGoOutFails) {
  // The refused write leaves the tables unsent, reported as Error_Busy.
  family->RefuseNextWrite();
  EXPECT_FALSE(ctrl->SetContrastTable(Tables().data()));
  EXPECT_EQ(Error_Busy, ctrl->GetLastError());
}

}  // namespace
}  // namespace qx::testing
