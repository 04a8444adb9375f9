// How a monotonic clock reading becomes the system's 32-bit millisecond tick.
#pragma once

#include <chrono>
#include <cstdint>

namespace qx::plat {

// The tick at `monotonic` (time since the machine's monotonic clock started) for a clock running `scale`
// times faster. Every process derives its ticks from the same clock, so ticks compare across processes.
inline uint32_t TickCountAt(std::chrono::nanoseconds monotonic, uint32_t scale) {
  // 128 bits: a long uptime times a large scale does not fit in 64.
  unsigned __int128 ns = static_cast<unsigned __int128>(monotonic.count() < 0 ? 0 : monotonic.count());
  return static_cast<uint32_t>(ns * scale / 1000000u);
}

}  // namespace qx::plat
