#include "imaging/wmam.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <new>

#include "imaging/band_layout.h"
#include "imaging/parallel_rows.h"

namespace qx {
namespace {

constexpr int kChannels = 3;
constexpr int kBytesPerPixel = 6;
constexpr int kMinWidth = 6;
constexpr int kMirror = 4;  // pixels mirrored at each end of an output line
constexpr int kMaxLevel = 4095;
constexpr double kSmoothingDivisor = 1000.0;

// Truncates toward zero after clamping to a range wide enough that every quantizer saturates inside it,
// so that no double outside the integers' range is ever converted. NaN (from tables that hold one) takes
// the upper bound.
constexpr int TruncClamped(double value) {
  constexpr double kBound = 65536.0;
  const double below = value < kBound ? value : kBound;
  return static_cast<int>(below > -kBound ? below : -kBound);
}

// The quantizers, inline for the filter's inner loop.
constexpr int DifferenceIndex(double value) {
  // sign(v) x ((|v| + 16) >> 5), at most 127 above and 128 below zero; without branches, as the sign of
  // a difference is as good as random from one sample to the next.
  const int v = TruncClamped(value);
  const int sign = v >> 31;  // -1 below zero, else 0
  const int magnitude = (v ^ sign) - sign;
  const int q = std::min((magnitude + 16) >> 5, 127 - sign);
  return (q ^ sign) - sign;
}

// The table slot (128 + index) of a difference, read from a table of every truncated value inside the
// range where the index still changes: a few instructions less in the filter's inner loops than the
// arithmetic, and the same index for every value.
constexpr int kSlotLow = -4096;
constexpr int kSlotHigh = 4095;  // the index saturates from -4080 down and from 4048 up
constexpr std::array<uint8_t, kSlotHigh - kSlotLow + 1> kDifferenceSlots = [] {
  std::array<uint8_t, kSlotHigh - kSlotLow + 1> slots{};
  for (int v = kSlotLow; v <= kSlotHigh; ++v) slots[v - kSlotLow] = static_cast<uint8_t>(128 + DifferenceIndex(v));
  return slots;
}();

inline int DifferenceSlot(double value) {
  const double below = value < kSlotHigh ? value : kSlotHigh;  // NaN too, as TruncClamped
  const double v = below > kSlotLow ? below : kSlotLow;
  return kDifferenceSlots[static_cast<int>(v) - kSlotLow];
}

inline int UnderflowIndex(double value) {
  const int v = TruncClamped(value);
  if (v < -4079) return 128;
  if (v > 0) return 255;
  return 255 - ((16 - v) >> 5);
}

inline int OverflowIndex(double value) {
  const int v = TruncClamped(value);
  if (v < 0) return 0;
  if (v > 4079) return 127;
  return (v + 16) >> 5;
}

// trunc(value + 0.5) within 0..4095, NaN 0; by selection, without branches.
inline uint16_t StoreLevel(double value) {
  const double v = value + 0.5;
  const double above = v > -1.0 ? v : 0.0;
  return static_cast<uint16_t>(static_cast<int>(above < kMaxLevel + 1.0 ? above : double{kMaxLevel}));
}

}  // namespace

// One channel of one run. The channels never meet (every neighbour is of the same channel), so each runs
// on its own line buffers, and on a thread of its own when the band is large enough. The row's samples are
// gathered into a line and its results scattered from one, so that the loops in between run over
// contiguous lines. (Within a channel every row depends on the whole row before, a few pixels wider each
// row: strips of columns would have to wait for each other row by row.)
class CWMam::ChannelPass {
 public:
  struct Lines {
    double* s1;
    double* s2;
    double* y;
    double* x;          // the row's samples of the channel
    uint16_t* levels;   // the results of the row above
    double* l1;         // pixel 0 of the line; kMirror doubles before it and after its end
    double* l2;
  };

  static size_t LineDoubles(size_t width) { return 4 * width + 2 * (width + 2 * kMirror); }

  static Lines SplitLines(double* lines, uint16_t* levels, size_t width) {
    const size_t line = width + 2 * kMirror;
    double* l = lines + 4 * width + kMirror;
    return Lines{lines, lines + width, lines + 2 * width, lines + 3 * width, levels, l, l + line};
  }

  ChannelPass(const CWMam& f, const BandLayout& band, const Lines& lines, bool topDown, int channel)
      : m_f(f), m_band(band), m_lines(lines), m_topDown(topDown), m_channel(channel), m_width(band.width) {}

  void Run() {
    uint16_t* previous = nullptr;
    for (int32_t i = 0; i < m_band.height; ++i) {
      uint16_t* row = reinterpret_cast<uint16_t*>(m_band.Row(m_topDown ? i : m_band.height - 1 - i)) + m_channel;
      double* x = m_lines.x;
      for (int32_t k = 0; k < m_width; ++k) x[k] = row[kChannels * k];
      Blend(x, m_lines.l1, m_lines.l2);
      if (previous != nullptr) {
        Correct(x, m_lines.levels);
        const uint16_t* levels = m_lines.levels;
        for (int32_t k = 0; k < m_width; ++k) previous[kChannels * k] = levels[k];
      } else {
        Keep(x);
      }
      Smooth(m_lines.l1, m_f.m_P, m_lines.s1);
      Smooth(m_lines.l2, m_f.m_Q, m_lines.s2);
      previous = row;
    }
    const double* y = m_lines.y;
    for (int32_t k = 0; k < m_width; ++k) previous[kChannels * k] = StoreLevel(y[k]);
  }

 private:
  // The branch blends; their states are not needed again before the next row is smoothed, so they hold
  // the corrections meanwhile.
  void Blend(const double* __restrict row, double* __restrict l1, double* __restrict l2) {
    const double* __restrict ta = m_f.m_A;
    const double* __restrict tc = m_f.m_C;
    double* __restrict a1 = m_lines.s1;
    double* __restrict a2 = m_lines.s2;
    for (int32_t k = 0; k < m_width; ++k) {
      const double x = row[k];
      const double d1 = a1[k] - x;
      a1[k] = ta[DifferenceSlot(d1)] * d1;
      l1[k] = x + a1[k];
      const double d2 = a2[k] - x;
      a2[k] = tc[DifferenceSlot(d2)] * d2;
      l2[k] = x + a2[k];
    }
  }

  static double Result(const double* __restrict b, const double* __restrict d, double x, double a1, double a2) {
    return ((x - d[DifferenceSlot(a2)] * a2) + (x - b[DifferenceSlot(a1)] * a1)) * 0.5;
  }

  // The first row: its results wait for the row below.
  void Keep(const double* __restrict row) {
    const double* __restrict b = m_f.m_B;
    const double* __restrict d = m_f.m_D;
    const double* __restrict a1 = m_lines.s1;
    const double* __restrict a2 = m_lines.s2;
    double* __restrict y = m_lines.y;
    for (int32_t k = 0; k < m_width; ++k) y[k] = Result(b, d, row[k], a1[k], a2[k]);
  }

  // The results of this row, of which what leaves the range is partly folded into the row above (seldom:
  // the branch costs less than computing both folds).
  void Correct(const double* __restrict row, uint16_t* __restrict levels) {
    const double* __restrict b = m_f.m_B;
    const double* __restrict d = m_f.m_D;
    const double* __restrict e = m_f.m_E;
    const double* __restrict a1 = m_lines.s1;
    const double* __restrict a2 = m_lines.s2;
    double* __restrict ys = m_lines.y;
    for (int32_t k = 0; k < m_width; ++k) {
      const double y = Result(b, d, row[k], a1[k], a2[k]);
      double c = 0.0;
      if (y < 0) {
        c = e[UnderflowIndex(y)] * y;
      } else if (y > kMaxLevel) {
        c = e[OverflowIndex(y - kMaxLevel)] * (y - kMaxLevel);
      }
      levels[k] = StoreLevel(ys[k] + c);
      ys[k] = y;
    }
  }

  // The next row's state from an output line: mirror its ends, then the symmetric 9-tap filter.
  void Smooth(double* line, const double (&t)[5], double* __restrict state) const {
    const int32_t last = m_width - 1;
    for (int d = 1; d <= kMirror; ++d) {
      line[-d] = line[d];
      line[last + d] = line[last - d];
    }
    const double t0 = t[0], t1 = t[1], t2 = t[2], t3 = t[3], t4 = t[4];
    const double* __restrict in = line;
    for (int32_t k = 0; k < m_width; ++k) {
      const double* l = in + k;
      state[k] = (((l[0] * 2) * t0 + (l[-1] + l[1]) * t1 + (l[-2] + l[2]) * t2) + (l[-3] + l[3]) * t3 +
                  (l[-4] + l[4]) * t4) /
                 kSmoothingDivisor;
    }
  }

  const CWMam& m_f;
  const BandLayout& m_band;
  Lines m_lines;
  bool m_topDown;
  int m_channel;
  int32_t m_width;
};

CWMam::CWMam() : m_A{}, m_B{}, m_P{}, m_C{}, m_D{}, m_Q{}, m_E{} {}

CWMam::~CWMam() = default;

int CWMam::SetParams(const WMamSection& s) {
  for (int i = 0; i < 256; ++i) {
    m_A[i] = s.A[i] / 256;
    m_B[i] = s.B[i] / 255;
    m_C[i] = s.C[i] / 256;
    m_D[i] = s.D[i] / 64;
    m_E[i] = s.E[i] / 64;
  }
  std::copy(std::begin(s.P), std::end(s.P), m_P);
  std::copy(std::begin(s.Q), std::end(s.Q), m_Q);
  return 1;
}

int CWMam::Process(QXDBandImageParams* band, int topDown) {
  BandLayout layout;
  if (GetBandLayout(band, kBytesPerPixel, &layout) != BandStatus::Ok || layout.width < kMinWidth) return 0;
  const size_t width = static_cast<size_t>(layout.width);
  const size_t perChannel = ChannelPass::LineDoubles(width);
  try {
    m_lines.assign(perChannel * kChannels, 0.0);
    m_levels.resize(width * kChannels);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const int64_t work = int64_t{layout.width} * layout.height;
  ParallelRows(kChannels, work, [&](int32_t begin, int32_t end) {
    for (int32_t c = begin; c < end; ++c) {
      const ChannelPass::Lines lines =
          ChannelPass::SplitLines(m_lines.data() + perChannel * c, m_levels.data() + width * c, width);
      ChannelPass(*this, layout, lines, topDown != 0, c).Run();
    }
  });
  m_lines.clear();
  m_lines.shrink_to_fit();
  m_levels.clear();
  m_levels.shrink_to_fit();
  return 1;
}

int CWMam::QuantizeDifference(double value) { return DifferenceIndex(value); }

int CWMam::QuantizeUnderflow(double value) { return UnderflowIndex(value); }

int CWMam::QuantizeOverflow(double value) { return OverflowIndex(value); }

}  // namespace qx
