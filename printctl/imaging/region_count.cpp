#include "imaging/region_count.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "imaging/band_layout.h"
#include "imaging/parallel_rows.h"

namespace qx {

namespace {

// A query clipped to the band, with its rows counted from the top of the image.
struct ClippedQuery {
  int32_t x0, x1;    // columns
  int32_t top, end;  // rows from the top
  int level;
};

// 16 pixels a block: a whole number of pixels and a width the compiler's vector lanes divide.
constexpr int kBlockSamples = 48;
// A lane's 16-bit count holds this many blocks before it is added up.
constexpr int64_t kBlocksPerFlush = 65535;

// Adds the samples at or above `level` of `pixels` aligned pixels to the channels' counts.
void CountAlignedRow(const uint16_t* __restrict samples, int64_t pixels, uint16_t level, long counts[3]) {
  const int64_t n = 3 * pixels;
  int64_t i = 0;
  uint16_t lanes[kBlockSamples];
  while (n - i >= kBlockSamples) {
    std::fill(lanes, lanes + kBlockSamples, uint16_t{0});
    const int64_t blocks = std::min<int64_t>((n - i) / kBlockSamples, kBlocksPerFlush);
    for (int64_t b = 0; b < blocks; ++b, i += kBlockSamples) {
      const uint16_t* __restrict block = samples + i;
      for (int k = 0; k < kBlockSamples; ++k) lanes[k] = static_cast<uint16_t>(lanes[k] + (block[k] >= level));
    }
    for (int k = 0; k < kBlockSamples; ++k) counts[k % 3] += lanes[k];
  }
  for (; i < n; ++i) counts[i % 3] += samples[i] >= level ? 1 : 0;
}

// The same for a row whose samples do not lie on 2-byte boundaries (an odd stride).
void CountUnalignedRow(const uint8_t* row, int64_t pixels, uint16_t level, long counts[3]) {
  for (int64_t i = 0; i < 3 * pixels; ++i) {
    uint16_t sample;
    std::memcpy(&sample, row + 2 * i, sizeof sample);
    counts[i % 3] += sample >= level ? 1 : 0;
  }
}

void CountRow(const uint8_t* pixel, int64_t pixels, int level, long counts[3]) {
  if (level <= 0) {
    for (int c = 0; c < 3; ++c) counts[c] += static_cast<long>(pixels);
  } else if (level <= UINT16_MAX) {
    if (reinterpret_cast<uintptr_t>(pixel) % alignof(uint16_t) == 0) {
      CountAlignedRow(reinterpret_cast<const uint16_t*>(pixel), pixels, static_cast<uint16_t>(level), counts);
    } else {
      CountUnalignedRow(pixel, pixels, static_cast<uint16_t>(level), counts);
    }
  }
}

}  // namespace

int CountRegions(const QXDBandImageParams* band16, int topDown, const RegionQuery* queries, int count,
                 long (*counts)[3]) {
  for (int q = 0; q < count; ++q) counts[q][0] = counts[q][1] = counts[q][2] = 0;
  BandLayout band;
  if (GetBandLayout(band16, 6, &band) != BandStatus::Ok) {
    return 0;
  }
  std::vector<ClippedQuery> clipped;
  for (int q = 0; q < count; ++q) {
    const QXRect& r = queries[q].rect;
    const int32_t y0 = std::max<int32_t>(r.top, 0);
    const int32_t y1 = std::min<int32_t>(r.bottom, band.height);
    ClippedQuery c{std::max<int32_t>(r.left, 0), std::min<int32_t>(r.right, band.width), y0, y1, queries[q].level};
    if (!topDown) {
      c.top = band.height - y1;
      c.end = band.height - y0;
    }
    clipped.push_back(c);
  }
  std::mutex sum;
  ParallelRows(band.height, int64_t{3} * band.width, [&](int32_t begin, int32_t end) {
    std::vector<long> strip(static_cast<size_t>(3 * count), 0);
    for (int32_t y = begin; y < end; ++y) {
      const uint8_t* row = band.Row(y);
      for (int q = 0; q < count; ++q) {
        const ClippedQuery& c = clipped[static_cast<size_t>(q)];
        if (y < c.top || y >= c.end || c.x0 >= c.x1) continue;
        CountRow(row + 6 * static_cast<size_t>(c.x0), c.x1 - c.x0, c.level, &strip[static_cast<size_t>(3 * q)]);
      }
    }
    // Integer sums: the order in which the strips add theirs does not matter.
    std::lock_guard lock(sum);
    for (int q = 0; q < count; ++q) {
      for (int c = 0; c < 3; ++c) counts[q][c] += strip[static_cast<size_t>(3 * q + c)];
    }
  });
  return 1;
}

int CountPixelsAtOrAbove(const QXDBandImageParams* band16, int topDown, const QXRect& rect, int level, long counts[3]) {
  const RegionQuery query{rect, level};
  long out[1][3];
  const int result = CountRegions(band16, topDown, &query, 1, out);
  std::copy(out[0], out[0] + 3, counts);
  return result;
}

}  // namespace qx
