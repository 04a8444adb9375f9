#include "imaging/band_image_scale.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "imaging/area_spans.h"
#include "imaging/band_layout.h"
#include "imaging/parallel_rows.h"

namespace qx {

namespace {

constexpr int64_t kHundredths = 100;
constexpr int32_t kChannelMax = 255;

struct ScaleBands {
  BandLayout source;
  BandLayout destination;
};

bool GetScaleBands(const QXDBandImageParams* source, QXDBandImageParams* destination, ScaleBands* bands) {
  return GetBandLayout(source, 3, &bands->source) == BandStatus::Ok &&
         GetBandLayout(destination, 3, &bands->destination) == BandStatus::Ok;
}

// Every position of one dimension is at most destination size x 100 x source size plus the destination
// size (the rounding term); it must fit in 64 bits, which 32-bit sizes alone do not ensure.
bool PositionsFit(int32_t sourceSize, int32_t destinationSize) {
  int64_t bound = 0;
  return !__builtin_mul_overflow(kHundredths * sourceSize, int64_t{destinationSize}, &bound) &&
         !__builtin_add_overflow(bound, int64_t{destinationSize}, &bound);
}

bool PositionsFit(const ScaleBands& bands) {
  return PositionsFit(bands.source.width, bands.destination.width) &&
         PositionsFit(bands.source.height, bands.destination.height);
}

// Destination rows in strips over the imaging threads, or on this thread alone when the two bands share
// pixels: a top-down band shrunk in place writes each row only after the rows above it have read theirs,
// which holds only when the rows are written in order.
void ScaleRows(const ScaleBands& bands, int64_t workPerRow, const std::function<void(int32_t, int32_t)>& strip) {
  const auto first = [](const BandLayout& b) { return reinterpret_cast<uintptr_t>(b.lowest); };
  const auto last = [](const BandLayout& b) { return reinterpret_cast<uintptr_t>(b.lowest) + b.BlockSize(); };
  const int32_t rows = bands.destination.height;
  if (first(bands.source) < last(bands.destination) && first(bands.destination) < last(bands.source)) {
    strip(0, rows);
  } else {
    ParallelRows(rows, workPerRow, strip);
  }
}

// A destination index's source pixel, the one after it (itself on the last) and the hundredths toward it.
struct Sample {
  int32_t pixel;
  int32_t next;
  int32_t fraction;
};

// Index i maps to (i x (100 x S - 100) + (D - 1) / 2) / (D - 1): the first to 0, the last to the last
// source pixel exactly. A destination of one (only from a source of one) maps to 0.
std::vector<Sample> EndAlignedSamples(int32_t sourceSize, int32_t destinationSize) {
  std::vector<Sample> samples(static_cast<size_t>(destinationSize));
  const int64_t extent = kHundredths * sourceSize - kHundredths;
  const int64_t steps = int64_t{destinationSize} - 1;
  for (int32_t i = 0; i < destinationSize; ++i) {
    const int64_t position = steps == 0 ? 0 : (i * extent + steps / 2) / steps;
    const auto pixel = static_cast<int32_t>(position / kHundredths);
    samples[static_cast<size_t>(i)] = {pixel, std::min(pixel + 1, sourceSize - 1),
                                       static_cast<int32_t>(position % kHundredths)};
  }
  return samples;
}

// Index i covers (i x 100 x S + D / 2) / D up to min(100 x S, ((i + 1) x 100 x S + D / 2) / D).
AreaSpans RoundedSpans(int32_t sourceSize, int32_t destinationSize) {
  const int64_t extent = kHundredths * sourceSize;
  const int64_t half = destinationSize / 2;
  AreaSpans spans;
  for (int64_t i = 0; i < destinationSize; ++i) {
    // A dimension grown more than a hundredfold gives bounds that cover nothing, which would weigh
    // nothing at all, and beyond two hundredfold the last ones start at the source's end.
    const int64_t from = std::min((i * extent + half) / destinationSize, extent - 1);
    spans.Add(from, std::max(std::min(extent, ((i + 1) * extent + half) / destinationSize), from + 1));
  }
  return spans;
}

// The largest weighted sum, 255 x the whole source area in hundredths squared, with room for the rounding
// term, must fit in 64 bits.
bool SumsFit(const BandLayout& source) {
  int64_t bound = 2 * kChannelMax * kHundredths * kHundredths;
  return !__builtin_mul_overflow(bound, int64_t{source.width}, &bound) &&
         !__builtin_mul_overflow(bound, int64_t{source.height}, &bound);
}

// Destination row i of a reduction; sums and weighed hold a destination line each.
void ReduceRow(const BandLayout& src, const AreaSpans& columns, const AreaSpans& rows, size_t i, int64_t* sums,
               int64_t* weighed, uint8_t* d) {
  const size_t lineSize = columns.size() * 3;
  std::fill(sums, sums + lineSize, 0);
  for (size_t r = rows.begin[i]; r < rows.begin[i + 1]; ++r) {
    columns.WeighRow(src.Row(rows.first[i] + static_cast<int32_t>(r - rows.begin[i])), weighed);
    const int64_t w = rows.weights[r];
    for (size_t k = 0; k < lineSize; ++k) {
      sums[k] += w * weighed[k];
    }
  }
  for (size_t j = 0; j < columns.size(); ++j) {
    const int64_t total = rows.total[i] * columns.total[j];
    for (int ch = 0; ch < 3; ++ch) {
      d[j * 3 + ch] = static_cast<uint8_t>((sums[j * 3 + ch] + total / 2) / total);
    }
  }
}

}  // namespace

bool EnlargeBandImage(const QXDBandImageParams* source, QXDBandImageParams* destination) {
  ScaleBands bands;
  if (!GetScaleBands(source, destination, &bands) || !PositionsFit(bands)) {
    return false;
  }
  const BandLayout& src = bands.source;
  const BandLayout& dst = bands.destination;
  const std::vector<Sample> columns = EndAlignedSamples(src.width, dst.width);
  const std::vector<Sample> rows = EndAlignedSamples(src.height, dst.height);
  ScaleRows(bands, int64_t{dst.width} * 3, [&](int32_t begin, int32_t end) {
    for (int32_t i = begin; i < end; ++i) {
      const Sample& row = rows[static_cast<size_t>(i)];
      const uint8_t* upper = src.Row(row.pixel);
      const uint8_t* lower = src.Row(row.next);
      const int32_t a = row.fraction;
      uint8_t* d = dst.Row(i);
      for (const Sample& column : columns) {
        const int32_t f = column.fraction;
        const uint8_t* p00 = upper + static_cast<size_t>(column.pixel) * 3;
        const uint8_t* p01 = upper + static_cast<size_t>(column.next) * 3;
        const uint8_t* p10 = lower + static_cast<size_t>(column.pixel) * 3;
        const uint8_t* p11 = lower + static_cast<size_t>(column.next) * 3;
        for (int ch = 0; ch < 3; ++ch) {
          const int32_t top = f * p01[ch] + p00[ch] * (100 - f);
          const int32_t bottom = f * p11[ch] + p10[ch] * (100 - f);
          *d++ = static_cast<uint8_t>(std::min((top * (100 - a) + a * bottom + 5000) / 10000, kChannelMax));
        }
      }
    }
  });
  return true;
}

bool ReduceBandImage(const QXDBandImageParams* source, QXDBandImageParams* destination) {
  ScaleBands bands;
  if (!GetScaleBands(source, destination, &bands) || !PositionsFit(bands) || !SumsFit(bands.source)) {
    return false;
  }
  const BandLayout& src = bands.source;
  const BandLayout& dst = bands.destination;
  const AreaSpans columns = RoundedSpans(src.width, dst.width);
  const AreaSpans rows = RoundedSpans(src.height, dst.height);
  const size_t lineSize = static_cast<size_t>(dst.width) * 3;
  // The weight of a source pixel is the product of its row and column overlaps, so a destination row is
  // the row-weighted sum of column-weighted source rows.
  std::atomic<bool> complete{true};
  ScaleRows(bands, int64_t{src.width} * 3 * src.height / std::max(dst.height, 1),
            [&](int32_t begin, int32_t end) {
              std::vector<int64_t> sums;
              std::vector<int64_t> weighed;
              try {
                sums.resize(lineSize);
                weighed.resize(lineSize);
              } catch (const std::bad_alloc&) {
                complete = false;
                return;
              }
              for (auto i = static_cast<size_t>(begin); i < static_cast<size_t>(end); ++i) {
                ReduceRow(src, columns, rows, i, sums.data(), weighed.data(), dst.Row(static_cast<int32_t>(i)));
              }
            });
  return complete;
}

bool ScaleBandImage(const QXDBandImageParams* source, QXDBandImageParams* destination) {
  ScaleBands bands;
  if (!GetScaleBands(source, destination, &bands)) {
    return false;
  }
  const bool reduces = bands.destination.width < bands.source.width || bands.destination.height < bands.source.height;
  return reduces ? ReduceBandImage(source, destination) : EnlargeBandImage(source, destination);
}

}  // namespace qx
