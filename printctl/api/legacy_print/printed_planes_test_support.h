// What a 4k printer of the simulator printed, against the page a job had in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/family4k_print_record.h"

namespace qx::testing {

inline constexpr uint8_t kDepth16 = 0x10;  // the image header's depth code of 16-bit planes

// The samples of three printed planes (rows from the top) that differ from a page in memory (bottom row
// first, three samples a pixel). 8-bit planes come red, green, blue from blue, green, red pixels;
// 16-bit planes in the pixels' own order.
template <class Sample>
size_t DifferingSamples(const std::vector<sim::Plane4k>& planes, const Sample* page, int width, int height) {
  constexpr bool kReversed = sizeof(Sample) == 1;
  size_t differing = 0;
  for (int y = 0; y < height; ++y) {
    const Sample* row = page + static_cast<size_t>(height - 1 - y) * width * 3;
    for (int x = 0; x < width; ++x) {
      for (int p = 0; p < 3; ++p) {
        const Sample expected = row[x * 3 + (kReversed ? 2 - p : p)];
        if (planes.at(p).samples.at(static_cast<size_t>(y) * width + x) != expected) ++differing;
      }
    }
  }
  return differing;
}

}  // namespace qx::testing
