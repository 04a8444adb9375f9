// Ticks, sleeps and local time. QX_TIME_SCALE=N makes every tick, sleep and wait N times faster.
#pragma once

#include <chrono>
#include <cstdint>

namespace qx::plat {

// Milliseconds since an arbitrary start, wrapping at 32 bits. Compare with unsigned differences.
uint32_t GetTickCount();
void Sleep(uint32_t ms);

// The time scale read from QX_TIME_SCALE (1 when unset or invalid).
uint32_t TimeScale();
// Re-reads QX_TIME_SCALE; for tests that set it after start-up.
void ReloadTimeScale();
// A system duration in milliseconds as the real time to wait (kInfinite stays infinite: returns max()).
std::chrono::nanoseconds ScaledDuration(uint32_t ms);

struct SystemTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
SystemTime GetLocalTime();

}  // namespace qx::plat
