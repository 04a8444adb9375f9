// The wake-up command and the busy mark of the information reply.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clock.h"
#include "sim/family23/family23_test_host.h"

namespace qx::testing {
namespace {

using sim::Printer23Config;

constexpr size_t kBusyAt = 5;  // common-block byte 2
const Bytes kWakeUp = {0x1B, 0x45, 0x57, 0x55};

class Family23WakeUpTest : public Family23Test {
 protected:
  bool BusyOn(uint8_t deckChar) {
    const Bytes info = Info(deckChar);
    return info.size() > kBusyAt && info[kBusyAt] == '@';
  }
};

TEST_F(Family23WakeUpTest, BusyForTheConfiguredNumberOfPolls) {
  Printer23Config c;
  c.wakeBusyPolls = 3;
  AddPrinter23(c);
  EXPECT_FALSE(BusyOn('0'));  // not before a wake-up
  EXPECT_EQ(Send(kWakeUp), wire::kOk);
  EXPECT_FALSE(Read(16, kSilenceMs).has_value());  // the wake-up has no reply
  EXPECT_TRUE(BusyOn('0'));
  EXPECT_TRUE(BusyOn('1'));
  EXPECT_TRUE(BusyOn('2'));
  EXPECT_FALSE(BusyOn('0'));
  EXPECT_FALSE(BusyOn('0'));
  // Each wake-up starts the count again.
  EXPECT_EQ(Send(kWakeUp), wire::kOk);
  EXPECT_TRUE(BusyOn('0'));
  EXPECT_EQ(family_->record().wakeUps, 2u);
}

TEST_F(Family23WakeUpTest, BusyForTheConfiguredTimeOnTheScaledClock) {
  Printer23Config c;
  c.wakeBusyMs = 30000;  // 300 ms of real time at the fixture's scale
  AddPrinter23(c);
  EXPECT_EQ(Send(kWakeUp), wire::kOk);
  const uint32_t woke = plat::GetTickCount();
  EXPECT_TRUE(BusyOn('0'));
  EXPECT_TRUE(BusyOn('0'));  // time, not polls, ends this one
  plat::Sleep(30000 - std::min<uint32_t>(30000, plat::GetTickCount() - woke) + 500);
  EXPECT_FALSE(BusyOn('0'));
}

TEST_F(Family23WakeUpTest, ABusyPrinterStaysBusyUntilCleared) {
  AddPrinter23(Printer23Config{});
  family_->SetBusy(true);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(BusyOn(i % 2 ? '1' : '0')) << i;
  family_->SetBusy(false);
  EXPECT_FALSE(BusyOn('0'));
}

TEST_F(Family23WakeUpTest, TheBusyMarkChangesNothingElse) {
  Printer23Config c;
  c.wakeBusyPolls = 1;
  AddPrinter23(c);
  Bytes idle = Info('0');
  EXPECT_EQ(Send(kWakeUp), wire::kOk);
  Bytes busy = Info('0');
  ASSERT_EQ(busy.size(), idle.size());
  EXPECT_EQ(busy[kBusyAt], '@');
  busy[kBusyAt] = idle[kBusyAt];
  EXPECT_EQ(busy, idle);
}

}  // namespace
}  // namespace qx::testing
