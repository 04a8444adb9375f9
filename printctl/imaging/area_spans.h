// The source pixels that spans of positions, in hundredths of a source pixel, cover along one dimension,
// with the overlap of each: the weights of an area average, whose weight of a source pixel is the product
// of its row and column overlaps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx {

struct AreaSpans {
  std::vector<int32_t> first;       // first source pixel of each span
  std::vector<size_t> begin = {0};  // the overlaps of span i are weights[begin[i] .. begin[i + 1])
  std::vector<int32_t> weights;     // at most 100, a whole pixel
  std::vector<int64_t> total;       // the span's length: the sum of its overlaps

  // Adds the span from `from` up to `to`.
  void Add(int64_t from, int64_t to) {
    first.push_back(static_cast<int32_t>(from / 100));
    for (int64_t k = from / 100; k * 100 < to; ++k) {
      weights.push_back(static_cast<int32_t>(std::min(to, k * 100 + 100) - std::max(from, k * 100)));
    }
    begin.push_back(weights.size());
    total.push_back(to - from);
  }
  size_t size() const { return first.size(); }

  // A row of 24-bit pixels weighed by these spans as columns: out[j x 3 + channel] is the sum over the
  // pixels of span j of overlap x channel. `Sum` must hold 255 x the longest span.
  template <typename Sum>
  void WeighRow(const uint8_t* row, Sum* out) const {
    for (size_t j = 0; j < size(); ++j) {
      const uint8_t* p = row + static_cast<size_t>(first[j]) * 3;
      Sum b = 0, g = 0, r = 0;
      for (size_t k = begin[j]; k < begin[j + 1]; ++k, p += 3) {
        const Sum w = weights[k];
        b += w * p[0];
        g += w * p[1];
        r += w * p[2];
      }
      out[j * 3] = b;
      out[j * 3 + 1] = g;
      out[j * 3 + 2] = r;
    }
  }
};

}  // namespace qx
