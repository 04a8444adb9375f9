/*
 * Turns a 24-bit band into 12-bit levels in a 16-bit band, using three 256-entry tables copied in
 * by SetTables. Convert first runs the leading rows in processing order, adding to each an offset
 * that shrinks with the row's darkness and with the decay factor. It then gives all later rows,
 * which are plain table lookups, to ParallelRows. AdjustTables does not touch the held tables: it
 * rewrites the caller's tables from the darkest column window of a band, so its result reaches a
 * conversion only through a later SetTables.
 */
#include "imaging/gamma_conv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/band_layout.h"
#include "imaging/parallel_rows.h"

namespace qx {

namespace {

// table + offset + 0.5 truncated toward zero, then limited to 0..4095. Comparing before the conversion
// gives the same result for every value that converts, and a defined one for any other.
inline uint16_t OffsetSample(uint16_t entry, double offset) {
  const double x = static_cast<double>(entry) + offset + 0.5;
  if (x >= 4096.0) {
    return 4095;
  }
  // The negated test also catches NaN, which compares false both ways. For example, 4000 + 120 +
  // 0.5 = 4120.5 is caught by the test above and gives 4095.
  if (!(x >= 0.0)) {
    return 0;
  }
  return static_cast<uint16_t>(static_cast<int32_t>(x));
}

// Row y of the processing order.
inline uint8_t* ProcessedRow(const BandLayout& band, int32_t y, bool topDown) {
  // With topDown false, processing row 0 is layout row height - 1, so the same loop walks the band
  // from the bottom.
  return band.Row(topDown ? y : band.height - 1 - y);
}

}  // namespace

int CGammaConv::SetTables(const WMAMGammaParams& params) {
  // Convert reads only this copy, so later changes to params, such as by AdjustTables, need
  // another call.
  std::memcpy(table_, params.gammaTable, sizeof(table_));
  startOffset_ = params.startOffset;
  darknessFactor_ = params.darknessFactor;
  decayFactor_ = params.decayFactor;
  return 1;
}

int CGammaConv::AdjustTables(WMAMGammaParams* tables, const WMAMAdjustParams& adjust, const QXDBandImageParams* band,
                             int32_t width, int32_t height, bool topDown) {
  const int32_t start = adjust.startColumn;
  const int32_t end = adjust.endColumn;
  const int32_t group = adjust.rowsPerGroup;
  // A non-positive group or an inverted window leaves the tables and LastAdjustIndex unchanged,
  // yet still reports 1.
  if (group <= 0 || end < start) {
    return 1;
  }
  BandLayout layout;
  if (tables == nullptr || start < 0 || width <= end || width <= start || band == nullptr ||
      band->bounds.left != 0 || band->bounds.top != 0 || band->bounds.right != width ||
      band->bounds.bottom != height || GetBandLayout(band, 3, &layout) != BandStatus::Ok) {
    return 0;
  }
  const int64_t columns = int64_t{end} - start + 1;
  // The two windows mirror each other: with width 8, start 1 and end 2 they are columns 1..2 and
  // 5..6, since 8 - 1 - 2 = 5.
  const int32_t windows[2] = {start, width - 1 - end};
  // This starts at the largest possible sum, so with fewer rows than one group the mean is 255 +
  // 0.5 and the index is 255.
  int64_t smallest = int64_t{group} * columns * 255;
  const int32_t groups = height / group;
  for (int32_t n = 0; n < groups; ++n) {
    for (int32_t first : windows) {
      int64_t sums[3] = {0, 0, 0};
      for (int32_t y = n * group; y < (n + 1) * group; ++y) {
        const uint8_t* p = ProcessedRow(layout, y, topDown) + static_cast<size_t>(first) * 3;
        for (int64_t x = 0; x < columns; ++x, p += 3) {
          sums[0] += p[0];
          sums[1] += p[1];
          sums[2] += p[2];
        }
      }
      // One minimum is taken over every group, window and channel, so a single dark channel in one
      // window decides the result.
      smallest = std::min({smallest, sums[0], sums[1], sums[2]});
    }
  }
  // Example: four cells at 40 give 160 / 4 + 0.5 = 40.5, which truncates to index 40.
  const double mean = static_cast<double>(smallest) / static_cast<double>(int64_t{group} * columns) + 0.5;
  adjustIndex_ = std::clamp(static_cast<int>(std::trunc(mean)), 0, 255);
  const double x = adjust.factor[adjustIndex_];
  for (auto& table : tables->gammaTable) {
    const int32_t last = table[255];
    // Entry 255 is the anchor and never changes. With factor 0.5 and last 1000, an entry of 2000
    // becomes 1000 + trunc(500.5) = 1500 and 999 becomes 1000 + trunc(0) = 1000.
    for (int j = 0; j < 255; ++j) {
      const double pulled = x * static_cast<double>(int32_t{table[j]} - last) + 0.5;
      table[j] = static_cast<uint16_t>(last + static_cast<int32_t>(pulled));
    }
  }
  return 1;
}

int CGammaConv::Convert(const QXDBandImageParams* band, QXDBandImageParams* band16, int32_t width, int32_t /*height*/,
                        bool topDown) {
  BandLayout src;
  BandLayout dst;
  if (GetBandLayout(band, 3, &src) != BandStatus::Ok || GetBandLayout(band16, 6, &dst) != BandStatus::Ok ||
      dst.width != src.width || dst.height != src.height) {
    return 0;
  }
  offset_ = startOffset_;
  // This check comes before any write, so a refusal leaves band16 untouched; without the offset
  // the width argument is never read.
  if (offset_ >= 0.5 && width <= 0) {
    return 0;
  }
  const int32_t w = src.width;
  int32_t y = 0;
  // Leading rows: each row's darkness shrinks the offset before it is applied, so they run in order.
  for (; y < src.height && offset_ >= 0.5; ++y) {
    const uint8_t* s = ProcessedRow(src, y, topDown);
    int64_t sums[3] = {0, 0, 0};
    for (int32_t x = 0; x < w; ++x) {
      sums[0] += s[3 * x];
      sums[1] += s[3 * x + 1];
      sums[2] += s[3 * x + 2];
    }
    const double full = static_cast<double>(int64_t{w} * 255);
    // A channel's darkness is how far its row sum falls short of all-white, and the divisor uses
    // the width argument rather than the band width.
    const double blue = full - static_cast<double>(sums[0]);
    const double green = full - static_cast<double>(sums[1]);
    const double red = full - static_cast<double>(sums[2]);
    const double mean = (red + (blue + green)) / static_cast<double>(int64_t{3} * width);
    // The offset is updated before the row is written, so the first row already gets the faded
    // value. A black row with darkness factor 2047.5 and decay 4095 takes 1000 to 500.
    offset_ = (offset_ - mean * offset_ / 255 * darknessFactor_ / 4095) * decayFactor_ / 4095;
    uint8_t* d = ProcessedRow(dst, y, topDown);
    for (int32_t x = 0; x < w; ++x, s += 3, d += 6) {
      const uint16_t out[3] = {OffsetSample(table_[0][s[0]], offset_), OffsetSample(table_[1][s[1]], offset_),
                               OffsetSample(table_[2][s[2]], offset_)};
      // memcpy stores the three samples without assuming d is aligned for uint16_t.
      std::memcpy(d, out, sizeof(out));
    }
  }
  // Once the offset falls below 0.5, the remaining rows depend only on their own source row and
  // the tables, so they can be split into ranges counted from first.
  const int32_t first = y;
  ParallelRows(src.height - first, w, [&](int32_t begin, int32_t end) {
    for (int32_t r = first + begin; r < first + end; ++r) {
      const uint8_t* s = ProcessedRow(src, r, topDown);
      uint8_t* d = ProcessedRow(dst, r, topDown);
      for (int32_t x = 0; x < w; ++x, s += 3, d += 6) {
        const uint16_t out[3] = {table_[0][s[0]], table_[1][s[1]], table_[2][s[2]]};
        std::memcpy(d, out, sizeof(out));
      }
    }
  });
  return 1;
}

}  // namespace qx
