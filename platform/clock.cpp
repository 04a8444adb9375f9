/*
 * Reads QX_TIME_SCALE once into a process-wide cache. ScaledDuration divides waits by it, and
 * GetTickCount multiplies the monotonic clock by it, so Sleep, timed waits and ticks all run that
 * many times faster. GetLocalTime stays real wall-clock time.
 */
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/handle.h"
#include "platform/tick_conversion.h"

namespace qx::plat {

namespace {

// Beyond this a millisecond would be shorter than the clocks can resolve.
constexpr unsigned long kMaxTimeScale = 1000000;

uint32_t ReadTimeScale() {
  const char* text = std::getenv("QX_TIME_SCALE");
  if (!text || !*text) return 1;
  char* end = nullptr;
  unsigned long value = std::strtoul(text, &end, 10);
  // strtoul wraps a leading minus to a huge value, so a '-' is refused outright. Trailing text,
  // zero, or a value above kMaxTimeScale also gives 1; for example "12x" and "99999999999" both
  // give 1.
  if (*end != '\0' || text[0] == '-' || value == 0 || value > kMaxTimeScale) return 1;
  return static_cast<uint32_t>(value);
}

// 0 until first read.
std::atomic<uint32_t> g_scale{0};

}  // namespace

uint32_t TimeScale() {
  uint32_t scale = g_scale.load(std::memory_order_relaxed);
  if (scale != 0) return scale;
  uint32_t expected = 0;
  scale = ReadTimeScale();
  // Threads racing on the first read may each parse the variable. Only the first store wins, and a
  // loser returns the winner's value, so every caller agrees on one scale.
  return g_scale.compare_exchange_strong(expected, scale) ? scale : expected;
}

void ReloadTimeScale() { g_scale.store(ReadTimeScale()); }

std::chrono::nanoseconds ScaledDuration(uint32_t ms) {
  if (ms == kInfinite) return std::chrono::nanoseconds::max();
  // The value is widened to 64 bits before multiplying. For example, 60000 ms at scale 100 gives
  // 60000 x 1000000 / 100 = 600000000 ns, which is 600 ms.
  return std::chrono::nanoseconds(static_cast<int64_t>(ms) * 1000000 / TimeScale());
}

uint32_t GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  auto monotonic = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  return TickCountAt(monotonic, TimeScale());
}

void Sleep(uint32_t ms) {
  if (ms == kInfinite) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(ScaledDuration(ms));
}

SystemTime GetLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  SystemTime t{};
  t.year = static_cast<uint16_t>(local.tm_year + 1900);
  t.month = static_cast<uint16_t>(local.tm_mon + 1);
  t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  t.day = static_cast<uint16_t>(local.tm_mday);
  t.hour = static_cast<uint16_t>(local.tm_hour);
  t.minute = static_cast<uint16_t>(local.tm_min);
  // localtime_r may report second 60 during a leap second; it is held at 59.
  t.second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  t.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
  return t;
}

}  // namespace qx::plat
