// The information read with wake-up and wait.
#include "tool/get_printer_info.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clock.h"
#include "tool/link_errors.h"
#include "tool/tool_test_fixture.h"

namespace qx::testing {
namespace {

using tool::CUSBPrinter23;
using tool::CUSBPrinterCtrl;

// Frames as they are sent: the information request for deck 1 and the wake-up, counted in what the
// tests saw go out.
const Frame kInfoDeck1 = {0x1B, 0x56, 0x32, 0x31};
const Frame kWakeUp = {0x1B, 0x45, 0x57, 0x55};

class GetPrinterInfoTest : public ToolPrinterTest {
 protected:
  // Counts only exact matches among every frame sent so far.
  size_t Count(const Frame& frame) const {
    const auto sent = Sent();
    return static_cast<size_t>(std::count(sent.begin(), sent.end(), frame));
  }
  CUSBPrinterCtrl link_;
  CUSBPrinter23 printer_;
  tool::PrinterInfoBlock23 block_{};
};

// Three busy answers after the wake-up: the loop reads four times and sleeps three times between
// reads, at least 3 * 500 = 1500 ms.
TEST_F(GetPrinterInfoTest, WakesThePrinterAndWaitsUntilItIsNoLongerBusy) {
  sim::Printer23Config c;
  c.wakeBusyPolls = 3;
  AddR85(c);
  ASSERT_TRUE(link_.Open());
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(tool::GetPrinterInfo(&link_, &printer_, 1, &block_, true), tool::kErrorNone);
  EXPECT_GE(plat::GetTickCount() - start, 3 * tool::kInfoPollInterval);
  EXPECT_EQ(Sent().front(), kWakeUp);
  EXPECT_EQ(Count(kInfoDeck1), 4u);
  EXPECT_FALSE(tool::IsInfoBusy(block_.Copy()));
}

TEST_F(GetPrinterInfoTest, APrinterThatStaysBusyIs203) {
  AddR85()->SetBusy(true);
  ASSERT_TRUE(link_.Open());
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(tool::GetPrinterInfo(&link_, &printer_, 1, &block_, true), tool::kErrorTimeout);
  const uint32_t took = plat::GetTickCount() - start;
  // The loop stops at its first check past the bound, so the whole wait exceeds 100000 ms, and the
  // upper bound leaves 20 poll intervals for the wake-up and the reads.
  EXPECT_GT(took, tool::kInfoWaitTimeout);
  EXPECT_LT(took, tool::kInfoWaitTimeout + 20 * tool::kInfoPollInterval);
  EXPECT_TRUE(tool::IsInfoBusy(block_.Copy()));
}

// Without wait a busy block still counts as success: one request goes out and there is no wake-up.
TEST_F(GetPrinterInfoTest, WithoutWaitOneReadAndNoWakeUp) {
  AddR85()->SetBusy(true);
  ASSERT_TRUE(link_.Open());
  EXPECT_EQ(tool::GetPrinterInfo(&link_, &printer_, 1, &block_, false), tool::kErrorNone);
  EXPECT_EQ(Sent(), std::vector<Frame>{kInfoDeck1});
  EXPECT_TRUE(tool::IsInfoBusy(block_.Copy()));
}

TEST_F(GetPrinterInfoTest, AFailedCommandGivesThePrintersError) {
  AddScriptedR85();  // answers nothing
  // Before Open the link is not open, so the wake-up already fails.
  EXPECT_EQ(tool::GetPrinterInfo(&link_, &printer_, 1, &block_, true), tool::kErrorSomething);  // not open
  ASSERT_TRUE(link_.Open());
  EXPECT_EQ(tool::GetPrinterInfo(&link_, &printer_, 1, &block_, false), tool::kErrorBusy);
  EXPECT_EQ(tool::GetPrinterInfo(&link_, &printer_, 1, &block_, true), tool::kErrorBusy);
  // Deck 5 is one the information request does not know, so the answer is the parameter error,
  // 201.
  EXPECT_EQ(tool::GetPrinterInfo(&link_, &printer_, 5, &block_, false), tool::kErrorParam);
}

}  // namespace
}  // namespace qx::testing
