// What a 4k printer of the simulator printed, against the page a job had in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/image_filter.h"
#include "imaging/imaging_types.h"
#include "imaging/wmam_utility.h"
#include "sim/series4k/family4k_print_record.h"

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

// The 16-bit page the filter chain's sharpening and WMAM steps make of a band of `width` x `height`
// pixels with `params`, bottom row first; empty when a step fails.
inline std::vector<uint16_t> FilterChainPage16(const std::vector<uint8_t>& pixels, const QXDBandImageParams& band,
                                               WMAMParams& params, int16_t width, int16_t height) {
  std::vector<uint8_t> page = pixels;
  QXDBandImageParams source = band;
  source.baseAddr = page.data();
  std::vector<uint16_t> samples(static_cast<size_t>(width) * height * 3);
  QXDBandImageParams band16 = source;
  band16.baseAddr = reinterpret_cast<uint8_t*>(samples.data());
  band16.rowBytes = width * 6;
  CImageFilter chain;
  if (chain.DoConvert(&source, nullptr, nullptr, &params.aptm, 0) != 0 ||
      chain.DoWMAM(&source, &band16, &params, QXImageSize{width, height}) != 0) {
    return {};
  }
  return samples;
}

}  // namespace qx::testing
