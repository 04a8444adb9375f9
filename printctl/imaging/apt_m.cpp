/*
 * Sharpens a 24-bit band by adding to each byte a weighted sum of curve responses to its
 * difference from neighbours, over up to kAptMDirections offsets. A preset, chosen by series and
 * level or passed in as AptMParams, sets each direction's offset, gains and thresholds.
 * AdjustPreset can swap the low and high sides and rotate the offsets. BuildCurves turns each
 * entry into a 256-entry signed curve, and AptMKernel refolds each curve into a table indexed by
 * the full difference, skips directions with no response, and filters rows in parallel. When the
 * output overlaps the source, rows are staged first, because the kernel reads neighbours from the
 * source.
 */
#include "imaging/apt_m.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "imaging/band_layout.h"
#include "imaging/parallel_rows.h"

namespace qx {
namespace {

constexpr int kBytesPerPixel = 3;
constexpr int kMinRows = 4;

// Rounds v / 10 half away from zero.
int RoundTenths(int v) { return v >= 0 ? (v + 5) / 10 : -((5 - v) / 10); }

// The response of one direction at curve index i (the halved difference i - 128), before the clamp
// to a signed byte. The tenths are rounded from the unclamped product, so that a large gain in tenths
// still reaches the curve's limits gradually.
int CurveValue(const AptMEntry& e, bool ramp, bool tenths, int i) {
  // Ramp mode responds only inside the threshold band around 128 and always rounds tenths. Step
  // mode is zero inside the band and grows from its edge. For example, with thresholdLow 4,
  // gainLow 10 and tenths set, i = 120 gives 10 * (-8 + 4) = -40, which rounds to -4.
  const int h = i - 128;
  if (ramp) {
    if (i >= 128 - e.thresholdLow && i <= 127) return RoundTenths(e.gainLow * h);
    if (i >= 128 && i <= 128 + e.thresholdHigh) return RoundTenths(e.gainHigh * h);
    return 0;
  }
  int v = 0;
  if (i < 128 - e.thresholdLow) {
    v = e.gainLow * (h + e.thresholdLow);
  } else if (i >= 128 + e.thresholdHigh) {
    v = e.gainHigh * (h - e.thresholdHigh);
  }
  return tenths ? RoundTenths(v) : v;
}

// One direction as the kernel reads it: the curve re-indexed by the full difference (centre - neighbour
// + 255), so that the halving is folded into the table.
struct KernelDirection {
  int dx;
  int dy;
  // Entries cover differences -255..255 and are stored at diff + 255.
  int16_t byDifference[511];
};

// Reads the band through its own rows and writes every output row once; rows are independent, so strips
// of rows can run on several threads as long as the source is not written meanwhile.
class AptMKernel {
 public:
  AptMKernel(const BandLayout& source, int gain) : m_source(source), m_gain(gain) {}

  void AddDirection(const AptMEntry& e, const int8_t (&curve)[256]) {
    KernelDirection& d = m_directions[m_count];
    bool any = false;
    for (int diff = -255; diff <= 255; ++diff) {
      // diff / 2 truncates toward zero, so a difference of 3 reads curve index 129 and a
      // difference of -3 reads index 127.
      d.byDifference[diff + 255] = curve[128 + diff / 2];
      any = any || d.byDifference[diff + 255] != 0;
    }
    // m_count does not move, so the next direction overwrites this slot.
    if (!any) return;  // a direction without response adds nothing to any sum
    d.dx = e.dx;
    d.dy = e.dy;
    ++m_count;
  }

  int ActiveDirections() const { return m_count; }

  void FilterRow(int32_t y, uint8_t* out) const {
    const int32_t width = m_source.width;
    const uint8_t* centre = m_source.Row(y);
    const uint8_t* rows[kAptMDirections] = {};
    int minDx = 0, maxDx = 0;
    for (int k = 0; k < m_count; ++k) {
      // Neighbour rows are clamped at the top and bottom, so edge rows repeat the nearest row.
      rows[k] = m_source.Row(ClampRow(int64_t{y} + m_directions[k].dy));
      minDx = std::min(minDx, m_directions[k].dx);
      maxDx = std::max(maxDx, m_directions[k].dx);
    }
    // Columns whose neighbours all lie inside the row take the fast path; the rest clamp per sample.
    const int32_t inLo = static_cast<int32_t>(std::min<int64_t>(-int64_t{minDx}, width));
    const int32_t inHi = static_cast<int32_t>(std::max<int64_t>(width - int64_t{maxDx}, inLo));
    for (int32_t x = 0; x < inLo; ++x) FilterEdgePixel(centre, rows, x, out);
    FilterInterior(centre, rows, size_t{kBytesPerPixel} * inLo, size_t{kBytesPerPixel} * inHi, out);
    for (int32_t x = inHi; x < width; ++x) FilterEdgePixel(centre, rows, x, out);
  }

 private:
  static constexpr size_t kChunk = 1024;

  int32_t ClampRow(int64_t y) const { return static_cast<int32_t>(std::clamp<int64_t>(y, 0, m_source.height - 1)); }

  uint8_t Output(uint8_t c, int32_t sum) const {
    // Adds gain * sum / 8 rounded, then clamps to 0..255. With the default gain of 2, a sum of 10
    // adds (20 + 4) >> 3 = 3.
    const int v = c + ((m_gain * sum + 4) >> 3);
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
  }

  void FilterInterior(const uint8_t* centre, const uint8_t* const* rows, size_t begin, size_t end,
                      uint8_t* out) const {
    int32_t sum[kChunk];
    for (size_t s = begin; s < end; s += kChunk) {
      const size_t n = std::min(kChunk, end - s);
      const uint8_t* c = centre + s;
      std::fill_n(sum, n, 0);
      for (int k = 0; k < m_count; ++k) {
        // Bytes are walked one by one, so shifting by 3 * dx bytes compares each channel with the
        // same channel of the neighbour.
        const uint8_t* nb = rows[k] + static_cast<ptrdiff_t>(s) + ptrdiff_t{kBytesPerPixel} * m_directions[k].dx;
        const int16_t* table = m_directions[k].byDifference + 255;
        // The table pointer is offset by 255, so a signed difference indexes it directly.
        for (size_t i = 0; i < n; ++i) sum[i] += table[int{c[i]} - int{nb[i]}];
      }
      for (size_t i = 0; i < n; ++i) out[s + i] = Output(c[i], sum[i]);
    }
  }

  void FilterEdgePixel(const uint8_t* centre, const uint8_t* const* rows, int32_t x, uint8_t* out) const {
    for (int ch = 0; ch < kBytesPerPixel; ++ch) {
      const size_t at = size_t{kBytesPerPixel} * x + ch;
      int32_t sum = 0;
      for (int k = 0; k < m_count; ++k) {
        // Columns are clamped per sample, so edge columns reuse the nearest column, just as rows
        // do.
        const int64_t nx = std::clamp<int64_t>(int64_t{x} + m_directions[k].dx, 0, m_source.width - 1);
        const uint8_t nb = rows[k][size_t{kBytesPerPixel} * static_cast<size_t>(nx) + ch];
        sum += m_directions[k].byDifference[int{centre[at]} - int{nb} + 255];
      }
      out[at] = Output(centre[at], sum);
    }
  }

  const BandLayout& m_source;
  int m_gain;
  int m_count = 0;
  KernelDirection m_directions[kAptMDirections];
};

bool BlocksOverlap(const uint8_t* a, const uint8_t* b, size_t size) {
  const auto pa = reinterpret_cast<uintptr_t>(a);
  const auto pb = reinterpret_cast<uintptr_t>(b);
  // Both blocks are taken to be size bytes long.
  return pa < pb + size && pb < pa + size;
}

}  // namespace

// The gain defaults to 2, and the directions start as kAptMDistance1; the other fields start at
// zero.
CAptM::CAptM() : m_gain(2), m_curves{}, m_params{} { SetAptMDirections(&m_params, kAptMDistance1); }

void CAptM::AdjustPreset(int swap, int orientation) {
  for (AptMEntry& e : m_params.entries) {
    // swap == 1 exchanges the low and high sides. Orientation 1 turns offsets a half turn, and 2
    // and 3 make quarter turns in opposite senses; for example, (1, 0) under orientation 2 becomes
    // (0, -1).
    if (swap == 1) {
      std::swap(e.gainLow, e.gainHigh);
      std::swap(e.thresholdLow, e.thresholdHigh);
    }
    const int dx = e.dx, dy = e.dy;
    switch (orientation) {
      case 1: e.dx = static_cast<int16_t>(-dx); e.dy = static_cast<int16_t>(-dy); break;
      case 2: e.dx = static_cast<int16_t>(dy); e.dy = static_cast<int16_t>(-dx); break;
      case 3: e.dx = static_cast<int16_t>(-dy); e.dy = static_cast<int16_t>(dx); break;
      default: break;
    }
  }
}

bool CAptM::SelectPreset(int level, int orientation, int seriesId) {
  bool ok = false;
  bool turn = false;
  switch (seriesId) {
    // Only series 4 and 8 rotate. The current rampFlag picks the alternate table for series 7 and
    // 9, and series 8 reuses the 7/8 table at level + 10.
    case 4: ok = SetPresetSeries4(level); turn = true; break;
    case 5:
    case 6: ok = SetPresetSeries56(level); break;
    case 7: ok = m_params.rampFlag != 0 ? SetPresetSeries7Alt(level) : SetPresetSeries78(level); break;
    case 8: ok = SetPresetSeries78(level + 10); turn = true; break;
    case 9: ok = m_params.rampFlag != 0 ? SetPresetSeries9Alt(level) : SetPresetSeries9(level); break;
    default: ok = SetPresetDefault(level); break;
  }
  if (ok && turn) AdjustPreset(0, orientation);
  return ok;
}

void CAptM::BuildCurves() {
  const bool ramp = m_params.rampFlag != 0;
  const bool tenths = m_params.tenthsFlag != 0;
  for (int k = 0; k < kAptMDirections; ++k) {
    for (int i = 0; i < 256; ++i) {
      // Each curve value is clamped to the signed-byte range -128..127.
      m_curves[k][i] = static_cast<int8_t>(std::clamp(CurveValue(m_params.entries[k], ramp, tenths, i), -128, 127));
    }
  }
}

int CAptM::Filter(const QXDBandImageParams* band, uint8_t* destination) {
  // 1 means done or nothing to do. A zero stride, an empty layout and fewer than 4 rows leave the
  // band untouched and still return 1; only an invalid layout or a failed allocation gives 0.
  if (band->rowBytes == 0) return 1;
  BandLayout source;
  const BandStatus status = GetBandLayout(band, kBytesPerPixel, &source);
  if (status == BandStatus::Empty) return 1;
  if (status != BandStatus::Ok) return 0;
  if (source.height < kMinRows) return 1;

  BuildCurves();
  AptMKernel kernel(source, m_gain);
  for (int k = 0; k < kAptMDirections; ++k) kernel.AddDirection(m_params.entries[k], m_curves[k]);
  // With no active direction every output byte equals its input, so in-place work can stop here; a
  // separate destination still needs the filtering pass to copy the band.
  if (kernel.ActiveDirections() == 0 && destination == band->baseAddr) return 1;

  BandLayout target = source;
  target.lowest = destination;
  // The target keeps the source's row layout and is shifted to the destination, with top at the
  // same offset from lowest.
  target.top = destination + (source.top - source.lowest);
  const size_t rowBytes = size_t{kBytesPerPixel} * static_cast<size_t>(source.width);
  // The work figure per row for ParallelRows counts at least one row's bytes, even with no active
  // direction.
  const int64_t work = static_cast<int64_t>(rowBytes) * std::max(kernel.ActiveDirections(), 1);

  // The kernel reads neighbours from the source rows themselves, so output that lands on the source
  // waits in a block of its own until every row has been filtered.
  if (!BlocksOverlap(source.lowest, target.lowest, source.BlockSize())) {
    ParallelRows(source.height, work, [&](int32_t begin, int32_t end) {
      for (int32_t y = begin; y < end; ++y) kernel.FilterRow(y, target.Row(y));
    });
    return 1;
  }
  std::vector<uint8_t> staged;
  try {
    // If the staging buffer cannot be had, the call returns 0 and the band is untouched.
    staged.resize(rowBytes * static_cast<size_t>(source.height));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  ParallelRows(source.height, work, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) kernel.FilterRow(y, staged.data() + rowBytes * static_cast<size_t>(y));
  });
  // The copy-back runs in parallel with a smaller work figure per row than the filter pass.
  ParallelRows(source.height, static_cast<int64_t>(rowBytes) / 16, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      std::memcpy(target.Row(y), staged.data() + rowBytes * static_cast<size_t>(y), rowBytes);
    }
  });
  return 1;
}

int CAptM::DoAptM(QXDBandImageParams* band, int level, int orientation, int seriesId) {
  if (band == nullptr) return 0;
  if (!SelectPreset(level, orientation, seriesId)) return 0;
  return Filter(band, band->baseAddr);
}

int CAptM::DoAptMToBuffer(const QXDBandImageParams* band, uint8_t* buffer, int level, int orientation,
                          int seriesId) {
  if (band == nullptr || buffer == nullptr) return 0;
  if (!SelectPreset(level, orientation, seriesId)) return 0;
  BandLayout source;
  if (band->rowBytes != 0 && GetBandLayout(band, kBytesPerPixel, &source) == BandStatus::Ok &&
      source.height < kMinRows) {
    const size_t rowBytes = size_t{kBytesPerPixel} * static_cast<size_t>(source.width);
    for (int32_t y = 0; y < source.height; ++y) {
      std::memmove(buffer + (source.Row(y) - source.lowest), source.Row(y), rowBytes);
    }
    return 1;
  }
  return Filter(band, buffer);
}

int CAptM::DoAptMwithParams(QXDBandImageParams* band, const AptMParams* params, int orientation) {
  if (band == nullptr || band->baseAddr == nullptr || params == nullptr) return 0;
  // Every parameter is replaced, including rampFlag and tenthsFlag; m_gain is kept, and a nonzero
  // orientation rotates the offsets without swapping sides.
  m_params = *params;
  if (orientation != 0) AdjustPreset(0, orientation);
  return Filter(band, band->baseAddr);
}

}  // namespace qx
