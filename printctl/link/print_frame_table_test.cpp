/*
 * Tests the per-printer frame flags in the shared section: reads by selector, writes that touch
 * one or both flags, the printer-number range check, the reset, and a child process that marks
 * frames and is then killed. The fixture attaches the shared section, and section() exposes
 * PrintFrameTable so a test can check both stored flags directly.
 */
#include "link/print_frame_table.h"

#include <gtest/gtest.h>

#include "link/shared_state_test_fixture.h"
#include "platform/clock.h"
#include "platform/testing/child_process.h"

namespace qx::printctl {
namespace {

using PrintFrameTableTest = testing::SharedStateTest;

// A plain TEST without the shared-state fixture, since the kind comes from the two bytes alone.
TEST(PrintFrameKind, FromMemoryStatusBytes) {
  struct {
    uint8_t before, after;
    int32_t kind;
  } cases[] = {
      {0, 192, kPrintFrameBoth}, {0, 128, 1}, {128, 128, 2}, {0, 0, 2},      {0, 64, 2},
      {64, 192, 1},              {128, 192, 2}, {0x3F, 0xFF, kPrintFrameBoth}, {0xC0, 0x00, 2},
  };
  // Unary plus prints the bytes as numbers rather than characters when a case fails.
  for (const auto& c : cases) EXPECT_EQ(GetPrintFrameKind(c.before, c.after), c.kind) << +c.before << "/" << +c.after;
}

TEST_F(PrintFrameTableTest, SetAndReadBySelector) {
  ASSERT_TRUE(SetPrintFrameBusy(2, 1, 7));
  EXPECT_EQ(IsPrintFrameBusy(2, 1), 7);  // the stored value itself
  EXPECT_EQ(IsPrintFrameBusy(2, 2), 0);
  // With only frame 1 set, the both-selector still reads 0.
  EXPECT_EQ(IsPrintFrameBusy(2, kPrintFrameBoth), 0);
  ASSERT_TRUE(SetPrintFrameBusy(2, 2, 1));
  EXPECT_EQ(IsPrintFrameBusy(2, kPrintFrameBoth), 1);
  EXPECT_EQ(IsPrintFrameBusy(2, 5), 0);

  // The both-selector writes the value into each of the two stored flags.
  ASSERT_TRUE(SetPrintFrameBusy(2, kPrintFrameBoth, 0));
  EXPECT_EQ(section().PrintFrameTable[2][0], 0);
  EXPECT_EQ(section().PrintFrameTable[2][1], 0);
  EXPECT_TRUE(SetPrintFrameBusy(2, 3, 9));  // unknown selector changes nothing
  EXPECT_EQ(section().PrintFrameTable[2][0], 0);
  EXPECT_EQ(section().PrintFrameTable[2][1], 0);
}

TEST_F(PrintFrameTableTest, OutOfRangePrinter) {
  EXPECT_FALSE(SetPrintFrameBusy(32, 1, 1));
  EXPECT_FALSE(SetPrintFrameBusy(-1, 1, 1));
  // Reads of a printer outside 0..31 give 1, as if busy, while the writes above give false.
  EXPECT_EQ(IsPrintFrameBusy(32, 1), 1);
  EXPECT_EQ(IsPrintFrameBusy(-1, 2), 1);
}

TEST_F(PrintFrameTableTest, ResetClearsEveryFlag) {
  ASSERT_TRUE(SetPrintFrameBusy(0, kPrintFrameBoth, 1));
  ASSERT_TRUE(SetPrintFrameBusy(31, 2, 1));
  ResetPrintFrames();
  EXPECT_EQ(IsPrintFrameBusy(0, 1), 0);
  EXPECT_EQ(IsPrintFrameBusy(31, 2), 0);
}

// Marks both frames of a printer busy as another process, tells, and waits to be killed.
QX_CHILD_BODY(MarksFramesBusyAndDies) {
  // Argument 1 carries the signal and argument 0 the printer number; exit codes 10 and 11 tell
  // which step failed.
  testing::Signal marked = testing::Signal::FromArg(args.at(1));
  if (!testing::AttachAsAnotherProcess()) return 10;
  if (!SetPrintFrameBusy(static_cast<int32_t>(testing::ArgNumber(args, 0)), kPrintFrameBoth, 1)) return 11;
  marked.Notify();
  // Stays alive holding the marks until the parent kills it.
  for (;;) plat::Sleep(1000);
}

// Frames marked busy by a process killed mid-job keep no later job out.
TEST_F(PrintFrameTableTest, FramesOfAKilledProcessCountAsFree) {
  constexpr int32_t kUsbNo = 4;
  testing::Signal marked;
  testing::ChildProcess child("MarksFramesBusyAndDies", {kUsbNo, marked});
  ASSERT_TRUE(marked.WaitFor(10000));
  EXPECT_EQ(IsPrintFrameBusy(kUsbNo, kPrintFrameBoth), 1);  // alive: busy

  // No reset follows the kill, yet the reads below find 0 on their own.
  child.Kill();
  EXPECT_EQ(IsPrintFrameBusy(kUsbNo, 1), 0);
  EXPECT_EQ(IsPrintFrameBusy(kUsbNo, 2), 0);
  EXPECT_EQ(IsPrintFrameBusy(kUsbNo, kPrintFrameBoth), 0);
  // Taken again, the frames are busy for this process's job.
  ASSERT_TRUE(SetPrintFrameBusy(kUsbNo, 1, 1));
  EXPECT_EQ(IsPrintFrameBusy(kUsbNo, 1), 1);
  ASSERT_TRUE(SetPrintFrameBusy(kUsbNo, kPrintFrameBoth, 0));
}

}  // namespace
}  // namespace qx::printctl
