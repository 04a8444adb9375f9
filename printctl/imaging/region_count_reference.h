// For tests: the plain form of the bright-sample count, one region and one sample at a time, which the
// one-pass count must match exactly.
#pragma once

#include <algorithm>
#include <cstring>

#include "imaging/band_layout.h"
#include "imaging/imaging_types.h"

namespace qx::testing {

inline int ReferenceCountPixelsAtOrAbove(const QXDBandImageParams* band16, int topDown, const QXRect& rect, int level,
                                         long counts[3]) {
  counts[0] = counts[1] = counts[2] = 0;
  BandLayout band;
  if (GetBandLayout(band16, 6, &band) != BandStatus::Ok) {
    return 0;
  }
  const int32_t x0 = std::max<int32_t>(rect.left, 0);
  const int32_t x1 = std::min<int32_t>(rect.right, band.width);
  const int32_t y0 = std::max<int32_t>(rect.top, 0);
  const int32_t y1 = std::min<int32_t>(rect.bottom, band.height);
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* row = band.Row(topDown ? y : band.height - 1 - y);
    for (int32_t x = x0; x < x1; ++x) {
      uint16_t samples[3];
      std::memcpy(samples, row + 6 * static_cast<size_t>(x), sizeof samples);
      for (int c = 0; c < 3; ++c) {
        counts[c] += samples[c] >= level ? 1 : 0;
      }
    }
  }
  return 1;
}

}  // namespace qx::testing
