#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cstdlib>

#include "platform/handle.h"
#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"
#include "platform/tick_conversion.h"

namespace qx::plat {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

constexpr uint64_t kWrap = uint64_t{1} << 32;

TEST(TickConversionTest, WrapsAt32BitsAndDifferencesStayRight) {
  struct Case {
    uint64_t fromMs, toMs;
    uint32_t scale;
  } cases[] = {
      {1000, 2500, 1},
      {kWrap - 10, kWrap + 15, 1},           // across the wrap
      {2 * kWrap - 1, 2 * kWrap + 1, 1},     // the second wrap
      {(kWrap - 100) / 1000, (kWrap + 900) / 1000, 1000},  // scaled ticks wrap after less real time
      {40ull * 24 * 3600 * 1000, 40ull * 24 * 3600 * 1000 + 7, 1000000},  // long uptime, large scale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fromMs << ".." << c.toMs << " x" << c.scale);
    uint32_t from = TickCountAt(milliseconds(c.fromMs), c.scale);
    uint32_t to = TickCountAt(milliseconds(c.toMs), c.scale);
    EXPECT_EQ(from, static_cast<uint32_t>(c.fromMs * c.scale));
    EXPECT_EQ(static_cast<uint32_t>(to - from), static_cast<uint32_t>((c.toMs - c.fromMs) * c.scale));
  }
  EXPECT_EQ(TickCountAt(nanoseconds(999999), 1), 0u);
  EXPECT_EQ(TickCountAt(nanoseconds(1000000), 1), 1u);
  EXPECT_EQ(TickCountAt(nanoseconds(10000), 100), 1u) << "a scaled tick is a fraction of a real millisecond";
}

TEST(TimeScaleTest, ReadsQxTimeScale) {
  testing::ScopedIsolation isolation(1);  // restores QX_TIME_SCALE afterwards
  struct Case {
    const char* value;
    uint32_t scale;
  } cases[] = {{"100", 100}, {"1", 1}, {"1000000", 1000000}, {"0", 1}, {"-5", 1}, {"abc", 1},
               {"12x", 1},   {"", 1},  {"99999999999", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("QX_TIME_SCALE", c.value, 1);
    ReloadTimeScale();
    EXPECT_EQ(TimeScale(), c.scale);
  }
  unsetenv("QX_TIME_SCALE");
  ReloadTimeScale();
  EXPECT_EQ(TimeScale(), 1u);
}

TEST(TimeScaleTest, ScaledDuration) {
  testing::ScopedIsolation isolation(100);
  EXPECT_EQ(ScaledDuration(60000), milliseconds(600));
  EXPECT_EQ(ScaledDuration(1), std::chrono::microseconds(10));
  EXPECT_EQ(ScaledDuration(0), nanoseconds(0));
  EXPECT_EQ(ScaledDuration(kInfinite), nanoseconds::max());
  EXPECT_EQ(ScaledDuration(kInfinite - 1), nanoseconds(int64_t{kInfinite - 1} * 10000)) << "no overflow";
}

// Real time and ticks around Sleep(ms) in the calling process.
struct SleepMeasure {
  milliseconds real;
  uint32_t ticks;
};
SleepMeasure MeasureSleep(uint32_t ms) {
  auto start = steady_clock::now();
  uint32_t startTick = GetTickCount();
  Sleep(ms);
  uint32_t ticks = GetTickCount() - startTick;
  return {std::chrono::duration_cast<milliseconds>(steady_clock::now() - start), ticks};
}

class ScaledClockTest : public testing::IsolatedTest {};

TEST_F(ScaledClockTest, SleepAndTicksRunScaleTimesFaster) {
  ASSERT_EQ(TimeScale(), 100u);
  SleepMeasure m = MeasureSleep(5000);
  EXPECT_GE(m.real, milliseconds(50));
  EXPECT_LT(m.real, milliseconds(4000)) << "5000 ms at scale 100 should take about 50 ms, not 5 s";
  EXPECT_GE(m.ticks, 5000u);
  EXPECT_LT(m.ticks, 200000u);
}

// The parent's tick count before the child started is the argument.
QX_CHILD_BODY(SeesTheScaleAndTicks) {
  const auto before = static_cast<uint32_t>(testing::ArgNumber(args, 0));
  if (TimeScale() != 100) return 1;  // read from the inherited environment
  SleepMeasure m = MeasureSleep(5000);
  if (m.real >= milliseconds(4000) || m.ticks < 5000) return 3;
  // Ticks come from one machine-wide clock: the child's count continues the parent's.
  if (static_cast<uint32_t>(GetTickCount() - before) < 5000) return 4;
  return 0;
}

TEST_F(ScaledClockTest, ChildProcessSeesTheSameScaleAndTicks) {
  EXPECT_EQ(testing::RunInChild("SeesTheScaleAndTicks", {GetTickCount()}), 0);
}

TEST(ClockTest, TicksWithoutScaleFollowRealMilliseconds) {
  testing::ScopedIsolation isolation(1);
  SleepMeasure m = MeasureSleep(30);
  EXPECT_GE(m.real, milliseconds(30));
  EXPECT_GE(m.ticks, 29u);  // tick boundaries need not line up with the sleep
  EXPECT_LT(m.ticks, static_cast<uint32_t>(m.real.count()) + 2);
}

TEST(ClockTest, LocalTimeMatchesTheCalendar) {
  // time() may run on a coarser clock than the real-time clock; read the same clock around the call,
  // and accept the calendar second of either end.
  timespec before{}, after{};
  clock_gettime(CLOCK_REALTIME, &before);
  SystemTime t = GetLocalTime();
  clock_gettime(CLOCK_REALTIME, &after);
  tm local{};
  localtime_r(&before.tv_sec, &local);
  if (local.tm_sec != t.second) localtime_r(&after.tv_sec, &local);
  EXPECT_EQ(t.year, local.tm_year + 1900);
  EXPECT_EQ(t.month, local.tm_mon + 1);
  EXPECT_EQ(t.day, local.tm_mday);
  EXPECT_EQ(t.dayOfWeek, local.tm_wday);
  EXPECT_EQ(t.hour, local.tm_hour);
  EXPECT_EQ(t.minute, local.tm_min);
  EXPECT_EQ(t.second, local.tm_sec);
  EXPECT_LT(t.milliseconds, 1000);
}

}  // namespace
}  // namespace qx::plat
