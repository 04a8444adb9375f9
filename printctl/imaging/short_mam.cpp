#include "imaging/short_mam.h"

#include <algorithm>
#include <memory>
#include <new>

#include "imaging/band_image.h"
#include "imaging/band_layout.h"
#include "imaging/parallel_rows.h"

namespace qx {

namespace {

constexpr int kReach = 5;  // neighbours on each side of the row smoothing
// A sample of a channel's filter costs some tens of a table lookup's; ParallelRows weighs work in those.
constexpr int64_t kFilterCostPerSample = 32;
constexpr int64_t kWhite = int64_t{255} * 1024;

// 255 + a in whole levels (a in 1/1024 levels, halves rounded away from zero).
inline int64_t DifferenceIndex(int64_t a) { return 255 + ((a + 512 - (a < 0)) >> 10); }
// v / 1024 rounded half away from zero.
inline int64_t RoundShift10(int64_t v) { return (v + 512 - (v < 0)) >> 10; }

// One channel's samples along a row: `step` bytes apart.
struct ChannelRow {
  uint8_t* x;
  ptrdiff_t step;
  int32_t width;

  int64_t operator[](int32_t i) const { return x[step * i]; }
};

// The first sample whose difference from its smoothed value falls outside the tables, or the width.
int32_t FirstOutOfRange(const ChannelRow& row, const int64_t* smoothed, int tableSize) {
  for (int32_t i = 0; i < row.width; ++i) {
    const int64_t k = DifferenceIndex(smoothed[i] - 1024 * row[i]);
    if (k < 0 || k >= tableSize) {
      return i;
    }
  }
  return row.width;
}

// Recursive blend toward the previous row's smoothed values, mirrored kReach pixels past each end (the
// end pixel itself is not repeated). `blended` points at pixel 0 of a line with kReach spare entries on
// each side. Every index must be in range.
void Blend(const ChannelRow& row, const int32_t* recursion, const int64_t* smoothed, int64_t* blended) {
  for (int32_t i = 0; i < row.width; ++i) {
    const int64_t x = row[i];
    const int64_t a = smoothed[i] - 1024 * x;
    blended[i] = RoundShift10(recursion[DifferenceIndex(a)] * a + 262144 * x);
  }
  for (int d = 1; d <= kReach; ++d) {
    blended[-d] = blended[d];
    blended[row.width - 1 + d] = blended[row.width - 1 - d];
  }
}

// Symmetric 11-tap smoothing of the blended line into the new smoothed values.
void Smooth(int32_t width, const int32_t* t, const int64_t* blended, int64_t* smoothed) {
  for (int32_t i = 0; i < width; ++i) {
    const int64_t* b = blended + i;
    const int64_t sum = 2 * int64_t{t[0]} * b[0] + t[1] * (b[-1] + b[1]) + t[2] * (b[-2] + b[2]) +
                        t[3] * (b[-3] + b[3]) + t[4] * (b[-4] + b[4]) + t[5] * (b[-5] + b[5]);
    smoothed[i] = (sum + 125) / 250;
  }
}

// Pushes the first `count` samples away from their smoothed values, in place.
void Boost(const ChannelRow& row, int32_t count, const int32_t* boost, const int64_t* smoothed) {
  for (int32_t i = 0; i < count; ++i) {
    const int64_t x = row[i];
    const int64_t a = smoothed[i] - 1024 * x;
    const int64_t g = 98304 * x - boost[DifferenceIndex(a)] * a;
    const int64_t out = (g >= 0 ? g + 49152 : g - 49152) / 98304;
    row.x[row.step * i] = static_cast<uint8_t>(std::clamp<int64_t>(out, 0, 255));
  }
}

}  // namespace

// A channel's line buffers: the smoothed values of the previous processed row (1/1024 levels) and the
// current row's recursive values (1/256 levels) with their mirrored ends.
struct CShortMam::ChannelLines {
  std::unique_ptr<int64_t[]> smoothed;
  std::unique_ptr<int64_t[]> blendedBuffer;

  bool Allocate(int32_t width) {
    smoothed.reset(new (std::nothrow) int64_t[static_cast<size_t>(width)]);
    blendedBuffer.reset(new (std::nothrow) int64_t[static_cast<size_t>(width) + 2 * kReach]);
    if (!smoothed || !blendedBuffer) {
      return false;
    }
    std::fill_n(smoothed.get(), width, kWhite);
    return true;
  }
  int64_t* blended() { return blendedBuffer.get() + kReach; }
};

int CShortMam::SetParams(const ShortMamParams& params) {
  for (int ch = 0; ch < 3; ++ch) {
    std::fill_n(recursion_[ch], 255, params.recursionBelow);
    recursion_[ch][255] = params.recursionZero;
    std::fill_n(recursion_[ch] + 256, 255, params.recursionAbove);
    std::fill_n(boost_[ch], 255, params.boostBelow);
    boost_[ch][255] = params.boostZero;
    std::fill_n(boost_[ch] + 256, 255, params.boostAbove);
    std::copy_n(params.taps, 6, taps_[ch]);
  }
  return 1;
}

int CShortMam::DoShortMam(QXDBandImageParams* band, const ShortMamParams& params, bool topDown) {
  SetParams(params);
  return ProcessBand(band, topDown);
}

bool CShortMam::StaysInRange() const {
  // Recursion weights of 0..256 keep every blend between the sample and the smoothed value, and
  // non-negative taps adding up to 1000 keep every smoothed value within 0..255 levels; then no
  // difference can leave the tables.
  for (int ch = 0; ch < 3; ++ch) {
    if (std::any_of(recursion_[ch], recursion_[ch] + kTableSize, [](int32_t r) { return r < 0 || r > 256; })) {
      return false;
    }
    const int32_t* t = taps_[ch];
    if (std::any_of(t, t + 6, [](int32_t c) { return c < 0; }) ||
        2 * (int64_t{t[0]} + t[1] + t[2] + t[3] + t[4] + t[5]) != 1000) {
      return false;
    }
  }
  return true;
}

int CShortMam::ProcessBand(QXDBandImageParams* band, bool topDown) {
  BandLayout layout;
  if (GetBandLayout(band, 3, &layout) != BandStatus::Ok || layout.width <= 6) {
    return 0;
  }
  ChannelLines lines[3];
  for (ChannelLines& l : lines) {
    if (!l.Allocate(layout.width)) {
      return 0;
    }
  }
  const int64_t samples = int64_t{layout.width} * layout.height;
  if (samples >= (int64_t{1} << 18) && ImagingThreads() >= 3 && StaysInRange() &&
      ProcessChannelsApart(layout, topDown, lines)) {
    return 1;
  }
  return ProcessInterleaved(layout, topDown, lines);
}

int CShortMam::ProcessInterleaved(const BandLayout& layout, bool topDown, ChannelLines* lines) {
  const int32_t w = layout.width;
  for (int32_t y = 0; y < layout.height; ++y) {
    uint8_t* row = layout.Row(topDown ? y : layout.height - 1 - y);
    const ChannelRow channels[3] = {{row, 3, w}, {row + 1, 3, w}, {row + 2, 3, w}};
    for (int ch = 0; ch < 3; ++ch) {
      if (FirstOutOfRange(channels[ch], lines[ch].smoothed.get(), kTableSize) < w) {
        return 0;
      }
    }
    for (int ch = 0; ch < 3; ++ch) {
      Blend(channels[ch], recursion_[ch], lines[ch].smoothed.get(), lines[ch].blended());
      Smooth(w, taps_[ch], lines[ch].blended(), lines[ch].smoothed.get());
    }
    // The samples are written in order up to the first whose index leaves the tables.
    int64_t failure = int64_t{w} * 3;
    for (int ch = 0; ch < 3; ++ch) {
      failure =
          std::min(failure, int64_t{FirstOutOfRange(channels[ch], lines[ch].smoothed.get(), kTableSize)} * 3 + ch);
    }
    for (int ch = 0; ch < 3; ++ch) {
      const int32_t count = static_cast<int32_t>(failure / 3 + (ch < failure % 3 ? 1 : 0));
      Boost(channels[ch], count, boost_[ch], lines[ch].smoothed.get());
    }
    if (failure < int64_t{w} * 3) {
      return 0;
    }
  }
  return 1;
}

bool CShortMam::ProcessChannelsApart(const BandLayout& layout, bool topDown, ChannelLines* lines) {
  const int32_t w = layout.width;
  const int32_t h = layout.height;
  // Each channel gets a plane of its own (rows in processing order), so that the three threads never
  // write next to each other.
  size_t planeSize = 0;
  if (!CheckedBlockSize({w, h}, &planeSize)) {
    return false;
  }
  std::unique_ptr<uint8_t[]> planes(AllocateBandPixels(planeSize * 3));
  if (!planes) {
    return false;
  }
  auto processedRow = [&](int32_t y) { return layout.Row(topDown ? y : h - 1 - y); };
  auto planeRow = [&](int ch, int32_t y) { return planes.get() + planeSize * ch + static_cast<size_t>(w) * y; };
  ParallelRows(h, w, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      const uint8_t* p = processedRow(y);
      uint8_t* q[3] = {planeRow(0, y), planeRow(1, y), planeRow(2, y)};
      for (int32_t x = 0; x < w; ++x, p += 3) {
        q[0][x] = p[0];
        q[1][x] = p[1];
        q[2][x] = p[2];
      }
    }
  });
  auto filterPlane = [&](int ch) {
    for (int32_t y = 0; y < h; ++y) {
      const ChannelRow row{planeRow(ch, y), 1, w};
      Blend(row, recursion_[ch], lines[ch].smoothed.get(), lines[ch].blended());
      Smooth(w, taps_[ch], lines[ch].blended(), lines[ch].smoothed.get());
      Boost(row, w, boost_[ch], lines[ch].smoothed.get());
    }
  };
  // A channel's lines are filtered in order; the channels go to the imaging threads.
  ParallelRows(3, static_cast<int64_t>(w) * h * kFilterCostPerSample, [&](int32_t begin, int32_t end) {
    for (int32_t ch = begin; ch < end; ++ch) filterPlane(ch);
  });
  ParallelRows(h, w, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      uint8_t* p = processedRow(y);
      const uint8_t* q[3] = {planeRow(0, y), planeRow(1, y), planeRow(2, y)};
      for (int32_t x = 0; x < w; ++x, p += 3) {
        p[0] = q[0][x];
        p[1] = q[1][x];
        p[2] = q[2][x];
      }
    }
  });
  return true;
}

}  // namespace qx
