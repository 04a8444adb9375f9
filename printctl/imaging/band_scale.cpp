#include "imaging/band_scale.h"

#include <algorithm>
#include <vector>

#include "imaging/area_spans.h"
#include "imaging/band_layout.h"
#include "imaging/parallel_rows.h"

namespace qx {

namespace {

// Source and destination walked from the last row in memory, with the part of the scaled image that fits.
struct ScaleJob {
  BandLayout src;
  BandLayout dst;
  int32_t columns = 0;  // destination columns written
  int32_t rows = 0;     // destination rows written
  int64_t step = 0;     // 1/25600 of a source pixel per destination pixel

  const uint8_t* SourceRow(int32_t i) const { return src.MemoryRow(src.height - 1 - i); }
  uint8_t* DestinationRow(int32_t i) const { return dst.MemoryRow(dst.height - 1 - i); }
};

// 0: nothing to do but succeed (empty source), 1: job ready, -1: refused.
int PrepareScale(const QXDBandImageParams* band, QXDBandImageParams* to, int percent, ScaleJob* job) {
  if (percent <= 0 || GetBandLayout(to, 3, &job->dst) != BandStatus::Ok) {
    return -1;
  }
  switch (GetBandLayout(band, 3, &job->src)) {
    case BandStatus::Invalid:
      return -1;
    case BandStatus::Empty:
      return 0;
    case BandStatus::Ok:
      break;
  }
  job->columns = static_cast<int32_t>(std::min<int64_t>(int64_t{job->src.width} * percent / 100, job->dst.width));
  job->rows = static_cast<int32_t>(std::min<int64_t>(int64_t{job->src.height} * percent / 100, job->dst.height));
  job->step = 2560000 / percent;
  return 1;
}

// Source pixel and hundredths of the way to the next one, for each destination index.
struct Sample {
  int32_t pixel;
  int32_t next;
  int32_t fraction;
};

std::vector<Sample> BilinearSamples(int32_t count, int64_t step, int32_t sourceSize) {
  std::vector<Sample> samples(static_cast<size_t>(count));
  for (int32_t j = 0; j < count; ++j) {
    const int64_t p = (int64_t{j} * step) >> 8;
    const int32_t pixel = static_cast<int32_t>(std::min<int64_t>(p / 100, sourceSize - 1));
    samples[static_cast<size_t>(j)] = {pixel, pixel == sourceSize - 1 ? pixel : pixel + 1,
                                       static_cast<int32_t>(p % 100)};
  }
  return samples;
}

// The source pixels each destination index covers, with their overlaps in hundredths of a pixel.
AreaSpans StepSpans(int32_t count, int64_t step, int32_t sourceSize) {
  const int64_t limit = int64_t{100} * sourceSize;
  AreaSpans spans;
  for (int32_t j = 0; j < count; ++j) {
    spans.Add((int64_t{j} * step) >> 8, std::min((int64_t{j + 1} * step) >> 8, limit));
  }
  return spans;
}

// n / d for a quotient of at most a few hundred: a multiplication by the reciprocal, corrected to the
// exact integer quotient (the estimate is off by at most one).
inline int64_t Divide(int64_t n, int64_t d, double reciprocal) {
  int64_t q = static_cast<int64_t>(static_cast<double>(n) * reciprocal);
  if (q * d > n) {
    --q;
  } else if ((q + 1) * d <= n) {
    ++q;
  }
  return q;
}

}  // namespace

int EnlargeImage(const QXDBandImageParams* band, QXDBandImageParams* to, int percent) {
  ScaleJob job;
  const int ready = PrepareScale(band, to, percent, &job);
  if (ready <= 0) {
    return ready == 0 ? 1 : 0;
  }
  const std::vector<Sample> columns = BilinearSamples(job.columns, job.step, job.src.width);
  const std::vector<Sample> rows = BilinearSamples(job.rows, job.step, job.src.height);
  const size_t lineSize = static_cast<size_t>(job.columns) * 3;
  ParallelRows(job.rows, job.columns, [&](int32_t begin, int32_t end) {
    // (100 - c) x P(column b) + c x P(column b + 1) of a source row, kept while consecutive destination
    // rows share it; the vertical blend of two such lines is the bilinear formula term by term.
    struct Line {
      int32_t row = -1;
      std::vector<int32_t> h;
    } lines[2];
    auto horizontal = [&](int32_t sourceRow) -> const int32_t* {
      for (Line& line : lines) {
        if (line.row == sourceRow) {
          return line.h.data();
        }
      }
      Line& line = lines[0].row < lines[1].row ? lines[0] : lines[1];  // the one further up
      line.row = sourceRow;
      line.h.resize(lineSize);
      const uint8_t* s = job.SourceRow(sourceRow);
      int32_t* h = line.h.data();
      for (const Sample& col : columns) {
        const int32_t c = col.fraction;
        const uint8_t* p0 = s + static_cast<size_t>(col.pixel) * 3;
        const uint8_t* p1 = s + static_cast<size_t>(col.next) * 3;
        for (int ch = 0; ch < 3; ++ch) {
          *h++ = (100 - c) * p0[ch] + c * p1[ch];
        }
      }
      return line.h.data();
    };
    for (int32_t i = begin; i < end; ++i) {
      const Sample& row = rows[static_cast<size_t>(i)];
      const int32_t* h0 = horizontal(row.pixel);
      const int32_t* h1 = horizontal(row.next);
      const int32_t v = row.fraction;
      uint8_t* d = job.DestinationRow(i);
      for (size_t k = 0; k < lineSize; ++k) {
        const auto value = static_cast<uint32_t>(v * h1[k] + (100 - v) * h0[k] + 5000);
        d[k] = static_cast<uint8_t>(std::min(value / 10000u, 255u));
      }
    }
  });
  return 1;
}

int ReduceImage(const QXDBandImageParams* band, QXDBandImageParams* to, int percent) {
  ScaleJob job;
  const int ready = PrepareScale(band, to, percent, &job);
  if (ready <= 0) {
    return ready == 0 ? 1 : 0;
  }
  const AreaSpans columns = StepSpans(job.columns, job.step, job.src.width);
  const AreaSpans rows = StepSpans(job.rows, job.step, job.src.height);
  const size_t lineSize = static_cast<size_t>(job.columns) * 3;
  std::vector<double> columnReciprocals;
  for (int64_t total : columns.total) {
    columnReciprocals.push_back(1.0 / static_cast<double>(total));
  }
  const int64_t workPerRow = int64_t{job.src.width} * job.src.height / std::max(job.rows, 1);
  ParallelRows(job.rows, workPerRow, [&](int32_t begin, int32_t end) {
    // The weight of a source pixel is the product of its row and column overlaps, so a destination row
    // is the row-weighted sum of column-weighted source rows. A source row on the border of two
    // destination rows is weighed once for both.
    std::vector<int64_t> sums(lineSize);
    std::vector<int32_t> weighed(lineSize);
    int32_t weighedRow = -1;
    for (int32_t i = begin; i < end; ++i) {
      std::fill(sums.begin(), sums.end(), 0);
      const size_t first = rows.begin[static_cast<size_t>(i)];
      const size_t last = rows.begin[static_cast<size_t>(i) + 1];
      for (size_t r = first; r < last; ++r) {
        const int32_t sourceRow = rows.first[static_cast<size_t>(i)] + static_cast<int32_t>(r - first);
        if (sourceRow != weighedRow) {
          columns.WeighRow(job.SourceRow(sourceRow), weighed.data());
          weighedRow = sourceRow;
        }
        const int64_t wr = rows.weights[r];
        for (size_t k = 0; k < lineSize; ++k) {
          sums[k] += wr * weighed[k];
        }
      }
      uint8_t* d = job.DestinationRow(i);
      const int64_t rowTotal = rows.total[static_cast<size_t>(i)];
      const double rowReciprocal = 1.0 / static_cast<double>(rowTotal);
      for (size_t j = 0; j < columns.size(); ++j) {
        const int64_t total = rowTotal * columns.total[j];
        const double reciprocal = rowReciprocal * columnReciprocals[j];
        for (int ch = 0; ch < 3; ++ch) {
          d[j * 3 + ch] = static_cast<uint8_t>(Divide(sums[j * 3 + ch] + 5000, total, reciprocal));
        }
      }
    }
  });
  return 1;
}

int ScaleImage(const QXDBandImageParams* band, QXDBandImageParams* to, int16_t percent) {
  if (percent <= 0) {
    return 0;
  }
  return percent > 100 ? EnlargeImage(band, to, percent) : ReduceImage(band, to, percent);
}

}  // namespace qx
