// The sorter's command set on the wire: the bytes of every command, and how replies are taken,
// against a scripted sorter on the simulator.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "profile/build_exports.h"
#include "link/link_test_fixture.h"
#include "link/sorter/usb_sorter_ctrl.h"

namespace qx::testing {
namespace {

using printctl::CUSBSorterCtrl;
using Bytes = std::vector<uint8_t>;

// Takes `head` by value and appends `tail`, so calls can be nested to build one expected transfer
// from pieces.
Bytes SorterFrames(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The record is zeroed and then given version 200, which CreateJob accepts where 199 is refused.
// The text pointers are stored as given, so they must outlive the call.
QXAPrinterParams JobRecord(const char* text1, const char* text2, int16_t reserved2 = 0, int16_t reserved3 = 0) {
  QXAPrinterParams p{};
  p.ver = 200;
  p.text1 = text1;
  p.text2 = text2;
  p.reserved2 = reserved2;
  p.reserved3 = reserved3;
  return p;
}

class SorterCtrlTest : public AttachedLinkTest {
 protected:
  static constexpr uint16_t kSorterProductId = 0x1000;

  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
    family = std::make_shared<sim::ScriptedFamily>();
    family->SetReadWaitsForData(false);
    device = AddPrinter("SRT001", kSorterProductId, family);
    ASSERT_TRUE(device);
    const int32_t usbNo = printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str());
    ASSERT_GE(usbNo, 0);
    sorter = std::make_unique<CUSBSorterCtrl>(static_cast<int16_t>(usbNo));
    ASSERT_TRUE(sorter->OpenBulk("USB"));
  }
  void TearDown() override {
    sorter.reset();
    AttachedLinkTest::TearDown();
  }

  // These are the bulk-out writes recorded since the last ClearRecord, one element per transfer,
  // so each command is expected as exactly one transfer.
  std::vector<Bytes> Sent() const { return device->bulkOutTransfers(); }

  std::shared_ptr<sim::ScriptedFamily> family;
  std::shared_ptr<sim::DeviceFunction> device;
  std::unique_ptr<CUSBSorterCtrl> sorter;
};

TEST_F(SorterCtrlTest, WriteOnlyCommandsOnTheWire) {
  struct Case {
    const char* what;
    bool (*send)(CUSBSorterCtrl&);
    Bytes bytes;
  };
  // Each write-only command is one 8-byte transfer. In the parameter command, the byte after the
  // fixed head differs for mode 1, for mode 2 and for any other mode. Each of the last three bytes
  // is 1 only when its switch is exactly 1: switches 1 0 5 give 01 00 00, and -1 2 1 give 00 00
  // 01. Job numbers go out high byte first, so 0x0102 is sent as 01 02.
  const Case cases[] = {
      {"parameter, mode 2, switches 1 0 5",
       [](CUSBSorterCtrl& s) { return s.SetSorterParameter({1, 0, 5, 2}); },
       {0x1B, 0x50, 0x43, 0x4D, 0x4E, 0x01, 0x00, 0x00}},
      {"parameter, mode 1, switches on",
       [](CUSBSorterCtrl& s) { return s.SetSorterParameter({1, 1, 1, 1}); },
       {0x1B, 0x50, 0x43, 0x4D, 0x4D, 0x01, 0x01, 0x01}},
      {"parameter, another mode, switches -1 2 1",
       [](CUSBSorterCtrl& s) { return s.SetSorterParameter({-1, 2, 1, 7}); },
       {0x1B, 0x50, 0x43, 0x4D, 0x4F, 0x00, 0x00, 0x01}},
      {"end job 0x0102", [](CUSBSorterCtrl& s) { return s.EndJob(0x0102); },
       {0x1B, 0x50, 0x4A, 0x45, 0x4E, 0x44, 0x01, 0x02}},
      {"delete job 0xABCD", [](CUSBSorterCtrl& s) { return s.DeleteJob(0xABCD); },
       {0x1B, 0x50, 0x4A, 0x44, 0x45, 0x4C, 0xAB, 0xCD}},
      {"delete all jobs", [](CUSBSorterCtrl& s) { return s.DeleteAllJobs(); },
       {0x1B, 0x50, 0x44, 0x45, 0x4C, 0x41, 0x4C, 0x4C}},
      {"move start", [](CUSBSorterCtrl& s) { return s.MoveStart(); },
       {0x1B, 0x50, 0x4D, 0x4F, 0x56, 0x53, 0x54, 0x52}},
      {"reset", [](CUSBSorterCtrl& s) { return s.ResetSorter(); },
       {0x1B, 0x50, 0x43, 0x52, 0x45, 0x53, 0x45, 0x54}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device->ClearRecord();
    ASSERT_TRUE(c.send(*sorter));
    EXPECT_EQ(std::vector<Bytes>{c.bytes}, Sent());
  }
}

TEST_F(SorterCtrlTest, CreateJobOnTheWire) {
  const std::string long1(45, 'a');
  const std::string forty1(long1, 0, 40);
  struct Case {
    const char* what;
    int32_t job;
    QXAPrinterParams params;
    Bytes bytes;
  };
  // A job frame is an 8-byte head, with the job number high byte first in bytes 5 and 6 and the
  // payload length in byte 7. Then come text1, CR, text2, CR, padded with zeros to a multiple of
  // 8. Text1 is cut to 40 characters: 40 plus a CR is 41, padded to 48. Text2 alone, "AB", gives
  // CR A B CR, 4 bytes padded to 8. With no text the length is 0 and nothing follows. Byte 4 is
  // 0x11 for reserved2 1 with reserved3 3, 0x10 for reserved3 -1, and 0 otherwise here.
  const Case cases[] = {
      {"45 characters of text1, flags from reserved2 1 and reserved3 3", 0x0102, JobRecord(long1.c_str(), nullptr, 1, 3),
       SorterFrames(SorterFrames({0x1B, 0x50, 0x4A, 0x43, 0x11, 0x01, 0x02, 48}, Bytes(forty1.begin(), forty1.end())),
              {0x0D, 0, 0, 0, 0, 0, 0, 0})},
      {"no text", 7, JobRecord(nullptr, nullptr, 2, 0), {0x1B, 0x50, 0x4A, 0x43, 0x00, 0x00, 0x07, 0}},
      {"only text2", 7, JobRecord(nullptr, "AB", 0, -1),
       {0x1B, 0x50, 0x4A, 0x43, 0x10, 0x00, 0x07, 8, 0x0D, 'A', 'B', 0x0D, 0, 0, 0, 0}},
      {"both texts, padded to 16", 0xFFFF, JobRecord("ABCD", "EFG"),
       {0x1B, 0x50, 0x4A, 0x43, 0x00, 0xFF, 0xFF, 16, 'A', 'B', 'C', 'D', 0x0D, 'E', 'F', 'G', 0x0D, 0, 0, 0, 0, 0, 0, 0}},
      {"empty text1, exactly 8", 1, JobRecord("", "123456"),
       {0x1B, 0x50, 0x4A, 0x43, 0x00, 0x00, 0x01, 8, 0x0D, '1', '2', '3', '4', '5', '6', 0x0D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device->ClearRecord();
    ASSERT_TRUE(sorter->CreateJob(c.job, c.params));
    EXPECT_EQ(std::vector<Bytes>{c.bytes}, Sent());
  }
}

TEST_F(SorterCtrlTest, TwoLongTextsMakeTheLongestJob) {
  const std::string a(60, 'a');
  const std::string b(60, 'b');
  ASSERT_TRUE(sorter->CreateJob(3, JobRecord(a.c_str(), b.c_str())));
  const std::vector<Bytes> sent = Sent();
  ASSERT_EQ(1u, sent.size());
  // Each text is cut to 40, so 40 + CR + 40 + CR is 82 bytes, padded to 88. Text1's CR sits at
  // payload offset 40, text2 starts at 41, its CR is at 81, and offsets 90 to 95 are padding.
  ASSERT_EQ(8u + 88u, sent[0].size());
  EXPECT_EQ(88, sent[0][7]);
  EXPECT_EQ(0x0D, sent[0][8 + 40]);
  EXPECT_EQ('b', sent[0][8 + 41]);
  EXPECT_EQ(0x0D, sent[0][8 + 81]);
  EXPECT_EQ(Bytes(6, 0), Bytes(sent[0].begin() + 90, sent[0].end()));
}

TEST_F(SorterCtrlTest, RecordsThatCannotMakeAJobAreRefusedBeforeAnythingIsSent) {
  QXAPrinterParams old = JobRecord("A", "B");
  old.ver = 199;
  const char withCr1[] = "FIRST\rEXTRA LINE";
  const char withCr2[] = "\r";
  struct Case {
    const char* what;
    QXAPrinterParams params;
  };
  // Version 199 is refused, and so is a CR within a text's first forty characters, even when the
  // CR is its only character.
  const Case cases[] = {
      {"version 199", old},
      {"a CR inside text1", JobRecord(withCr1, nullptr)},
      {"a CR as text2", JobRecord("name", withCr2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reopening gives each case a fresh open, so the last error comes from this CreateJob alone.
    // Sent() is never cleared, so an empty record proves that no case sent anything.
    sorter->ClosePort();
    ASSERT_TRUE(sorter->OpenBulk("USB"));
    EXPECT_FALSE(sorter->CreateJob(1, c.params));
    EXPECT_EQ(Error_FuncParamError, sorter->GetLastError());
    EXPECT_TRUE(Sent().empty());
  }
}

TEST_F(SorterCtrlTest, ACrPastTheFortiethCharacterIsNeverRead) {
  std::string text(40, 'x');
  text += "\rmore";
  // The CR is at index 40, past the 40 characters read, so the job is accepted: 40 x's and a CR
  // make 41 bytes, padded to 48.
  ASSERT_TRUE(sorter->CreateJob(1, JobRecord(text.c_str(), nullptr)));
  ASSERT_EQ(1u, Sent().size());
  EXPECT_EQ(48, Sent()[0][7]);
}

TEST_F(SorterCtrlTest, ATextIsReadOnlyWithinItsFortyCharacters) {
  // Forty characters and no terminator: reading on would run past the caller's memory.
  std::unique_ptr<char[]> text(new char[40]);
  std::memset(text.get(), 'q', 40);
  // Both texts point at the same 40 bytes, and each gives 40 characters plus a CR: 82 bytes,
  // padded to 88.
  ASSERT_TRUE(sorter->CreateJob(1, JobRecord(text.get(), text.get())));
  ASSERT_EQ(1u, Sent().size());
  EXPECT_EQ(88, Sent()[0][7]);
}

TEST_F(SorterCtrlTest, CommandsNeedTheirPipes) {
  sorter->ClosePort();
  EXPECT_FALSE(sorter->MoveStart());
  EXPECT_EQ(Error_Something, sorter->GetLastError());
  ASSERT_TRUE(sorter->OpenPipe(1, "USB"));  // the out pipe alone
  EXPECT_TRUE(sorter->MoveStart());
  // The in pipe is still closed, so both queries fail without writing; only MoveStart's frame
  // reaches the record.
  EXPECT_FALSE(sorter->GetSorterStatus(nullptr, nullptr));
  EXPECT_EQ(Error_Something, sorter->GetLastError());
  PSSorterJobStatus entry{};
  EXPECT_FALSE(sorter->GetJobStatus(1, &entry, 1));
  EXPECT_EQ(Error_Something, sorter->GetLastError());
  EXPECT_EQ(1u, Sent().size());
}

TEST_F(SorterCtrlTest, SorterStatusQuery) {
  // This scripts the bytes the device returns after the next write. The query itself is 8 bytes,
  // ending in four zeros.
  family->AnswerNextWrite({0xE4, 0x50, 0x43, 0x12, 0x00, 0x40, 0x13, 0xC1});
  PSSorterStatus status{};
  int32_t code = -1;
  ASSERT_TRUE(sorter->GetSorterStatus(&status, &code));
  EXPECT_EQ(std::vector<Bytes>{Bytes({0x1B, 0x50, 0x43, 0x53, 0, 0, 0, 0})}, Sent());
  EXPECT_EQ(2131, code);
  EXPECT_EQ(2101, status.bin1State);
  EXPECT_EQ(3, status.setting);
}

TEST_F(SorterCtrlTest, SorterStatusRepliesThatFail) {
  struct Case {
    const char* what;
    Bytes reply;
    bool withRecord;
    bool withCode;
    int32_t lastError;
  };
  // The first two cases fail whatever pointers are passed. Level bits 11 fail only when a record
  // is asked for, and error byte 192 only when a code is, as the next test shows. A short reply
  // reports 101.
  const Case cases[] = {
      {"not the status echo", {0xE4, 0x50, 0x4A, 0x00, 0x00, 0x00, 0x00, 0x00}, true, true, 1},
      {"ESC in place of 0xE4", {0x1B, 0x50, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00}, false, false, 1},
      {"level bits 11", {0xE4, 0x50, 0x43, 0x00, 0x00, 0xC0, 0x00, 0x00}, true, false, 1},
      {"unlisted error byte 192", {0xE4, 0x50, 0x43, 0x00, 0x00, 0x00, 0x00, 192}, false, true, 1},
      {"a short reply", {0xE4, 0x50, 0x43, 0x00}, true, true, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reopens for a fresh last error, and ClearRecord drops the query written in that
    // case.
    sorter->ClosePort();
    ASSERT_TRUE(sorter->OpenBulk("USB"));
    family->AnswerNextWrite(c.reply);
    PSSorterStatus status{};
    int32_t code = 0;
    EXPECT_FALSE(sorter->GetSorterStatus(c.withRecord ? &status : nullptr, c.withCode ? &code : nullptr));
    EXPECT_EQ(c.lastError, sorter->GetLastError());
    device->ClearRecord();
  }
}

TEST_F(SorterCtrlTest, AnInvalidStatusPassesWithoutARecordAndAnUnlistedByteWithoutACode) {
  family->AnswerNextWrite({0xE4, 0x50, 0x43, 0x00, 0x00, 0xC0, 0x00, 192});
  EXPECT_TRUE(sorter->GetSorterStatus(nullptr, nullptr));
}

TEST_F(SorterCtrlTest, JobStatusOfOneJob) {
  // Byte 3 becomes the tag, bytes 4 and 5 the job number (high byte first), and byte 6 the state:
  // 03, 01 02, 03 give tag 3, value 0x0102 and state 3.
  family->AnswerNextWrite({0xE4, 0x50, 0x4A, 0x03, 0x01, 0x02, 0x03, 0x00});
  PSSorterJobStatus entry{};
  ASSERT_TRUE(sorter->GetJobStatus(0x0102, &entry, 1));
  EXPECT_EQ(std::vector<Bytes>{Bytes({0x1B, 0x50, 0x4A, 0x53, 0x01, 0x02, 0, 0})}, Sent());
  EXPECT_EQ(3, entry.tag);
  EXPECT_EQ(0x0102, entry.value);
  EXPECT_EQ(3, entry.state);
}

TEST_F(SorterCtrlTest, JobStatusOfEveryJob) {
  Bytes replies;
  // All 16 frames come in one reply to the FF FF query for job -1. Frame i carries value 0 i, so
  // entries[i].value must equal i.
  for (uint8_t i = 0; i < 16; ++i) replies = SorterFrames(replies, {0xE4, 0x50, 0x4A, i, 0, i, 2, 0});
  family->AnswerNextWrite(replies);
  PSSorterJobStatus entries[16] = {};
  ASSERT_TRUE(sorter->GetJobStatus(-1, entries, 16));
  EXPECT_EQ(std::vector<Bytes>{Bytes({0x1B, 0x50, 0x4A, 0x53, 0xFF, 0xFF, 0, 0})}, Sent());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i, entries[i].value);
}

TEST_F(SorterCtrlTest, JobStatusFailures) {
  PSSorterJobStatus entries[16] = {};
  // Fewer than 16 entries for job -1, or a null array, is a parameter error raised before anything
  // is sent.
  EXPECT_FALSE(sorter->GetJobStatus(-1, entries, 15));
  EXPECT_EQ(Error_FuncParamError, sorter->GetLastError());
  EXPECT_FALSE(sorter->GetJobStatus(5, nullptr, 1));
  EXPECT_EQ(Error_FuncParamError, sorter->GetLastError());
  EXPECT_TRUE(Sent().empty());

  Bytes replies;
  // Only the fifth frame has a wrong third byte, and the four frames before it are still copied
  // into entries.
  for (uint8_t i = 0; i < 16; ++i) replies = SorterFrames(replies, {0xE4, 0x50, uint8_t(i == 4 ? 0x43 : 0x4A), 0, 0, i, 2, 0});
  family->AnswerNextWrite(replies);
  EXPECT_FALSE(sorter->GetJobStatus(-1, entries, 16));
  EXPECT_EQ(Error_Something, sorter->GetLastError());
  EXPECT_EQ(3, entries[3].value);

  // A 4-byte reply to the 8-byte read reports Error_Busy, not Error_Something.
  family->AnswerNextWrite({0xE4, 0x50, 0x4A, 0x00});
  EXPECT_FALSE(sorter->GetJobStatus(1, entries, 1));
  EXPECT_EQ(Error_Busy, sorter->GetLastError());
}

}  // namespace
}  // namespace qx::testing
