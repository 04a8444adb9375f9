// The size scaling written down plainly, for tests only: every destination pixel straight from the
// formulas, in exact 64-bit integers, over image coordinates counted from each band's top row.
#pragma once

#include <algorithm>
#include <cstdint>

#include "imaging/filter_test_band.h"

namespace qx::testing {

// Bilinear, end-aligned: destination index i maps to (i x (100 x S - 100) + (D - 1) / 2) / (D - 1)
// hundredths of a source pixel; a destination of one maps to 0.
inline void ReferenceEndAlignedEnlarge(const Band24& src, Band24& dst) {
  auto position = [](int64_t i, int64_t s, int64_t d) {
    return d == 1 ? int64_t{0} : (i * (100 * s - 100) + (d - 1) / 2) / (d - 1);
  };
  for (int i = 0; i < dst.height(); ++i) {
    const int64_t y = position(i, src.height(), dst.height());
    const int r0 = static_cast<int>(y / 100);
    const int r1 = std::min(r0 + 1, src.height() - 1);
    const int64_t a = y % 100;
    for (int j = 0; j < dst.width(); ++j) {
      const int64_t x = position(j, src.width(), dst.width());
      const int c0 = static_cast<int>(x / 100);
      const int c1 = std::min(c0 + 1, src.width() - 1);
      const int64_t f = x % 100;
      for (int ch = 0; ch < 3; ++ch) {
        const int64_t p00 = src.at(c0, r0, ch), p01 = src.at(c1, r0, ch);
        const int64_t p10 = src.at(c0, r1, ch), p11 = src.at(c1, r1, ch);
        const int64_t value =
            (((f * p01 + p00 * (100 - f)) * (100 - a) + a * (f * p11 + p10 * (100 - f))) + 5000) / 10000;
        dst.at(j, i, ch) = static_cast<uint8_t>(std::min<int64_t>(value, 255));
      }
    }
  }
}

// Destination index i covers [(i x 100 x S + D / 2) / D, min(100 x S, ((i + 1) x 100 x S + D / 2) / D)),
// widened to one hundredth when that is empty, and starting no later than the source's last hundredth.
struct ReferenceSpan {
  int64_t from;
  int64_t to;
};

inline ReferenceSpan ReferenceRoundedSpan(int64_t i, int64_t s, int64_t d) {
  const int64_t from = std::min((i * 100 * s + d / 2) / d, 100 * s - 1);
  const int64_t to = std::min(100 * s, ((i + 1) * 100 * s + d / 2) / d);
  return {from, std::max(to, from + 1)};
}

inline int64_t ReferenceOverlap(const ReferenceSpan& span, int64_t pixel) {
  return std::max<int64_t>(0, std::min(span.to, pixel * 100 + 100) - std::max(span.from, pixel * 100));
}

// Area average: each touched source pixel weighs overlap width x overlap height; rounded to the nearest.
inline void ReferenceAreaReduce(const Band24& src, Band24& dst) {
  for (int i = 0; i < dst.height(); ++i) {
    const ReferenceSpan rows = ReferenceRoundedSpan(i, src.height(), dst.height());
    for (int j = 0; j < dst.width(); ++j) {
      const ReferenceSpan columns = ReferenceRoundedSpan(j, src.width(), dst.width());
      for (int ch = 0; ch < 3; ++ch) {
        int64_t sum = 0, total = 0;
        for (int64_t sy = rows.from / 100; sy * 100 < rows.to; ++sy) {
          for (int64_t sx = columns.from / 100; sx * 100 < columns.to; ++sx) {
            const int64_t weight = ReferenceOverlap(rows, sy) * ReferenceOverlap(columns, sx);
            sum += weight * src.at(static_cast<int>(sx), static_cast<int>(sy), ch);
            total += weight;
          }
        }
        dst.at(j, i, ch) = static_cast<uint8_t>((sum + total / 2) / total);
      }
    }
  }
}

// Reduced when the destination is narrower or lower than the source, else enlarged.
inline void ReferenceScaleToSize(const Band24& src, Band24& dst) {
  if (dst.width() < src.width() || dst.height() < src.height()) {
    ReferenceAreaReduce(src, dst);
  } else {
    ReferenceEndAlignedEnlarge(src, dst);
  }
}

}  // namespace qx::testing
