// The status replies of the oldest series: their decoding and ready judgement, the polled and settled
// reads, and the waits that follow a print on the status the printer sends unasked.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "link/oldest/usb_printer_ctrl_test_fixture.h"
#include "platform/clock.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {
namespace {

using printctl::CUSBPrinterCtrl;

struct StatusCase {
  Bytes reply;
  int32_t code;
};

// ConvertStatus only accepts a reply whose first bytes are 0xE4, 0x72, a group byte of 0 or 3,
// then 0 and 3; the last four rows change one of these and get 1. With kind 0 and code 'P', stages
// '0', '1', '4', 'C', 'M', 'P' and 'Y' give 102, while '2' and '3' give 103. Kind 2 picks its code
// from the code byte and sub-code. Any pair not listed gives 1, as does kind 0 with code 0 and a
// non-zero sub-code.
TEST(OldestStatusTest, RepliesDecodeByKindCodeAndSubCode) {
  const StatusCase cases[] = {
      {OldestIdle(), 0},
      {OldestStatus(0, 0, 0, 3), 0},
      {OldestPrinting('0'), 102},
      {OldestPrinting('1'), 102},
      {OldestPrinting('4'), 102},
      {OldestPrinting('C'), 102},
      {OldestPrinting('M'), 102},
      {OldestPrinting('P'), 102},
      {OldestPrinting('Y'), 102},
      {OldestPrinting('2'), 103},
      {OldestStatus(0, 'P', '3', 3), 103},
      {OldestPrinting('5'), 1},
      {OldestPrinting(0), 1},
      {OldestStatus(0, 0, 1), 1},
      {OldestStatus(2, 0x90, 0), 1003},
      {OldestStatus(2, 0x90, 1), 1},
      {OldestStatus(2, 0x91, 1), 1005},
      {OldestStatus(2, 0x91, 2), 1001},
      {OldestStatus(2, 0x91, 3), 1015},
      {OldestStatus(2, 0x91, 4), 1006},
      {OldestStatus(2, 0x91, 5), 1014},
      {OldestStatus(2, 0x91, 6), 1017},
      {OldestStatus(2, 0x91, 7), 1},
      {OldestStatus(2, 0x91, 0), 1},
      {OldestStatus(2, 0x92, 2), 1002},
      {OldestStatus(2, 0x92, 9), 1008},
      {OldestStatus(2, 0x92, 10), 1016},
      {OldestStatus(2, 0x92, 3), 1},
      {OldestStatus(2, 0x93, 1), 1011},
      {OldestStatus(2, 0x95, 1), 1013},
      {OldestStatus(2, 0x94, 1), 1},
      {OldestStatus(4, 0x91, 1), 1},
      {OldestStatus(11, 0, 0), 1},
      {OldestStatus(0, 'P', '3', 1), 1},  // group byte other than 0 and 3
      {{0xE5, 0x72, 0, 0, 3, 0, 0, 0}, 1},
      {{0xE4, 0x73, 0, 0, 3, 0, 0, 0}, 1},
      {{0xE4, 0x72, 0, 1, 3, 0, 0, 0}, 1},
      {{0xE4, 0x72, 0, 0, 4, 0, 0, 0}, 1},
  };
  // One EXPECT serves every row, so the trace prints the reply bytes to show which row failed.
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.reply));
    EXPECT_EQ(c.code, CUSBPrinterCtrl::ConvertStatus(c.reply.data()));
  }
}

// IsReadyStatus takes the raw reply as well as its converted code, because for printers 3, 4 and 6
// the group byte decides. In group 3 only idle counts as ready, while a group 0 reply counts even
// while printing.
TEST(OldestStatusTest, ReadyJudgementFollowsThePrinter) {
  struct Case {
    int16_t printerID;
    Bytes reply;
    bool ready;
  };
  const Case cases[] = {
      // Printers of the extended rules: idle, or any reply of group 0.
      {3, OldestIdle(), true},
      {4, OldestStatus(0, 0, 0, 3), true},
      {6, OldestPrinting('Y'), true},
      {6, OldestStatus(0, 'P', 'Y', 3), false},
      {3, OldestStatus(2, 0x91, 2, 3), false},
      // Printer 5: idle only.
      {5, OldestIdle(), true},
      {5, OldestPrinting('2'), false},
      {5, OldestStatus(2, 0x91, 2), false},
      // Printers 1 and 2: anything but printing.
      {1, OldestIdle(), true},
      {2, OldestPrinting('2'), true},
      {1, OldestStatus(2, 0x91, 2), true},
      {2, OldestPrinting('M'), false},
  };
  for (const Case& c : cases) {
    // The same reply can be judged differently by two printers, so the trace names both.
    SCOPED_TRACE(::testing::PrintToString(c.reply) + " printer " + std::to_string(c.printerID));
    EXPECT_EQ(c.ready, CUSBPrinterCtrl::IsReadyStatus(c.printerID, c.reply.data(),
                                                      CUSBPrinterCtrl::ConvertStatus(c.reply.data())));
  }
}

// Stages '0', 'Y', 'M', 'C', 'P' and '1' map to 1 through 6. Every other character, including '2',
// 0 and lower-case 'y', maps to 0, so the mapping is case-sensitive.
TEST(OldestStatusTest, StagesOfAPrint) {
  const std::array<std::pair<uint8_t, int32_t>, 9> stages = {
      {{'0', 1}, {'Y', 2}, {'M', 3}, {'C', 4}, {'P', 5}, {'1', 6}, {'2', 0}, {0, 0}, {'y', 0}}};
  for (const auto& [c, stage] : stages) EXPECT_EQ(stage, CUSBPrinterCtrl::StageFromStatusChar(c)) << int(c);
}

// ReadStatus sends one 64-byte block, 0x1B 'r' 0, and keeps the converted code as the last error.
TEST_F(OldestCtrlTest, PolledStatusAsksWithItsBlockAndStoresTheCode) {
  Answer({OldestStatus(2, 0x92, 2)});
  EXPECT_EQ(1002, ctrl->ReadStatus(kPrinterID));
  EXPECT_EQ(1002, ctrl->GetLastError());
  EXPECT_EQ(std::vector<Bytes>{Block({0x1B, 'r', 0})}, Sent());

  // No answer: the transport's fault stands.
  EXPECT_EQ(101, ctrl->ReadStatus(kPrinterID));

  // Once the bulk pipes are closed, ReadStatus returns 1 before sending anything and leaves the
  // last error as the previous read set it.
  ASSERT_TRUE(ctrl->CloseBulk());
  // The record is cleared so that Sent() shows only what the closed-pipe call sends.
  device->ClearRecord();
  EXPECT_EQ(1, ctrl->ReadStatus(kPrinterID));
  EXPECT_EQ(101, ctrl->GetLastError());  // untouched
  EXPECT_TRUE(Sent().empty());
}

// ReadStableStatus keeps asking until two reads in a row agree, and sends one request per read.
// The reads column is therefore the count of blocks sent.
TEST_F(OldestCtrlTest, SettledStatusNeedsTwoEqualReadsInARow) {
  struct Case {
    const char* name;
    std::vector<Bytes> replies;
    int32_t code;
    size_t reads;
  };
  std::vector<Bytes> flapping;
  // This gives 101 replies that alternate idle and 'Y', so no two neighbours agree, and the read
  // ends with 1 after all 101.
  for (int i = 0; i < 101; ++i) flapping.push_back(i % 2 == 0 ? OldestIdle() : OldestPrinting('Y'));
  // These convert to 0, 102, 0, 102, 102, so the first pair that agrees is reads four and five.
  std::vector<Bytes> late = {OldestIdle(), OldestPrinting('Y'), OldestIdle(), OldestPrinting('M'),
                             OldestPrinting('M')};
  const Case cases[] = {
      {"stable", {OldestPrinting('2'), OldestPrinting('2')}, 103, 2},
      {"settles after flapping", late, 102, 5},
      {"never stable", flapping, 1, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (const Bytes& reply : c.replies) family->AnswerNextWrite(reply);
    EXPECT_EQ(c.code, ctrl->ReadStableStatus(kPrinterID));
    EXPECT_EQ(c.reads, Sent().size());
  }
}

// ReceiveStatus only reads a status the printer sends on its own and judges it with the printer ID
// it is given. Printer 2 counts a fault (1001) as ready because it is not printing.
TEST_F(OldestCtrlTest, UnaskedStatusIsJudgedWithoutSendingAnything) {
  family->SetUnasked({OldestPrinting('Y')});
  EXPECT_TRUE(ctrl->ReceiveStatus(6));  // group 0 counts as ready for the extended rules
  EXPECT_EQ(102, ctrl->GetLastError());
  EXPECT_FALSE(ctrl->ReceiveStatus(5));
  EXPECT_FALSE(ctrl->ReceiveStatus(1));
  family->SetUnasked({OldestStatus(2, 0x91, 2)});
  EXPECT_TRUE(ctrl->ReceiveStatus(2));
  EXPECT_EQ(1001, ctrl->GetLastError());
  EXPECT_TRUE(Sent().empty());
}

// Each wait reads unasked statuses until one is ready or a fault. A stopped stage (103) ends it
// with true, and a fault ends it with false and the fault's code.
TEST_F(OldestCtrlTest, StatusWaitEndsOnReadyOrAFault) {
  struct Case {
    const char* name;
    std::vector<Bytes> unasked;
    bool result;
    int32_t error;
  };
  const Case cases[] = {
      {"idle after printing", {OldestPrinting('Y'), OldestPrinting('M'), OldestIdle()}, true, 0},
      {"stopped", {OldestPrinting('2')}, true, 103},
      {"fault while printing", {OldestPrinting('Y'), OldestStatus(2, 0x92, 2)}, false, 1002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    family->SetUnasked(c.unasked);
    EXPECT_EQ(c.result, ctrl->WaitStatusReady());
    EXPECT_EQ(c.error, ctrl->GetLastError());
    EXPECT_TRUE(Sent().empty());
  }
}

using ProgressCall = std::array<int32_t, 5>;
// RecordProgress appends each call's five arguments here, and each case clears the list first.
std::vector<ProgressCall> g_progress;
void QX_CALL RecordProgress(int32_t a, int32_t b, int32_t printer, int32_t userData, int32_t counted) {
  g_progress.push_back({a, b, printer, userData, counted});
}

// In the first case the stages run 1, 2, 4, 6, 1, 3, 6 and then idle. Counting the drops 6→1 and
// 6→0 gives 2 sheets, yet only one callback is made. A fault after the stage has passed yellow
// also counts a sheet, with no callback, while a fault at yellow counts none.
TEST_F(OldestCtrlTest, PrintEndCountsASheetAtEachDropOfTheStage) {
  struct Case {
    const char* name;
    std::vector<Bytes> unasked;
    bool result;
    int32_t error;
    int32_t counted;
    size_t callbacks;
  };
  const Case cases[] = {
      {"two sheets then idle",
       {OldestPrinting('0'), OldestPrinting('Y'), OldestPrinting('C'), OldestPrinting('1'), OldestPrinting('0'),
        OldestPrinting('M'), OldestPrinting('1'), OldestIdle()},
       true, 0, 2, 1},
      {"stopped", {OldestPrinting('Y'), OldestPrinting('2')}, true, 103, 0, 0},
      {"paper out past yellow", {OldestPrinting('Y'), OldestPrinting('M'), OldestStatus(2, 0x92, 2)}, false, 1002, 1,
       0},
      {"paper out at yellow", {OldestPrinting('Y'), OldestStatus(2, 0x92, 2)}, false, 1002, 0, 0},
      {"fault", {OldestStatus(2, 0x91, 2)}, false, 1001, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    g_progress.clear();
    // A limit of 5 lies above every count these cases reach, so it never stops the counting here.
    ctrl->maxCount = 5;
    ctrl->userData = 77;
    ctrl->progressCallback = RecordProgress;
    family->SetUnasked(c.unasked);
    EXPECT_EQ(c.result, ctrl->WaitForPrintEnd());
    EXPECT_EQ(c.error, ctrl->GetLastError());
    EXPECT_EQ(c.counted, ctrl->count);
    ASSERT_EQ(c.callbacks, g_progress.size());
    for (const ProgressCall& call : g_progress) {
      // Every callback carries 0, 0, the slot number, the user data and a count of 1.
      EXPECT_EQ((ProgressCall{0, 0, usbNo, 77, 1}), call);
    }
    // Each read is made with the pipes opened for it alone.
    EXPECT_FALSE(ctrl->IsHandleOpen(CUSBPrinterCtrl::kOutPipeMask));
    for (int pipe = 0; pipe < 4; ++pipe) EXPECT_EQ(0, busy(usbNo).pipe[pipe]);
  }
}

// The stages 6, 1, 6, 1 and then idle hold three drops. With maxCount at 1 the count stays at 1,
// and the wait still ends true on idle.
TEST_F(OldestCtrlTest, SheetCountStopsAtTheExpectedNumber) {
  ctrl->maxCount = 1;
  family->SetUnasked({OldestPrinting('1'), OldestPrinting('0'), OldestPrinting('1'), OldestPrinting('0'),
                      OldestIdle()});
  EXPECT_TRUE(ctrl->WaitForPrintEnd());
  EXPECT_EQ(1, ctrl->count);
}

// With the out pipe closed, both waits fail with 1 before reading even one unasked status.
TEST_F(OldestCtrlTest, WaitsNeedTheOutPipe) {
  ASSERT_TRUE(ctrl->CloseBulk());
  family->SetUnasked({OldestIdle()});
  EXPECT_FALSE(ctrl->WaitStatusReady());
  EXPECT_EQ(1, ctrl->GetLastError());
  EXPECT_FALSE(ctrl->WaitForPrintEnd());
  EXPECT_EQ(1, ctrl->GetLastError());
  EXPECT_EQ(0, family->unaskedReads());
}

// A printer stuck in a stage: a faster clock lets the waits run into their bound. Each of their many
// reads may take a while on a loaded machine, and one that ran into the transfer bound (30 s, 0.15 s
// real at this clock) would end the wait with its own error: the transfers get 30 s of real time.
class OldestStuckPrinterTest : public OldestCtrlTest {
 protected:
  OldestStuckPrinterTest() : OldestCtrlTest(200) {}
  // At a time scale of 200, 6,000,000 ms on the scaled clock comes to 30,000 ms, about 30 s of
  // real time.
  ScopedEnv transferBound_{"QX_USB_TRANSFER_TIMEOUT_MS", "6000000"};
};

TEST_F(OldestStuckPrinterTest, WaitsGiveUpOnAPrinterThatNeverLeavesItsStage) {
  // The fixture repeats the last unasked reply, so the printer reports stage 'M' for ever.
  family->SetUnasked({OldestPrinting('M')});
  for (bool printEnd : {false, true}) {
    SCOPED_TRACE(printEnd ? "print end" : "status ready");
    Fresh();
    // The difference of two unsigned tick counts stays right even if the counter wraps in between.
    const uint32_t start = plat::GetTickCount();
    EXPECT_FALSE(printEnd ? ctrl->WaitForPrintEnd() : ctrl->WaitStatusReady());
    const uint32_t took = plat::GetTickCount() - start;
    EXPECT_EQ(102, ctrl->GetLastError());
    EXPECT_GE(took, CUSBPrinterCtrl::kPrintingWaitLimit);
    EXPECT_LT(took, 2 * CUSBPrinterCtrl::kPrintingWaitLimit);
  }
}

}  // namespace
}  // namespace qx::testing
