#include "wmam.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "band_layout.h"
#include "parallel_rows.h"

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
int TruncClamped(double value) {
  constexpr double kBound = 65536.0;
  const double below = value < kBound ? value : kBound;
  return static_cast<int>(below > -kBound ? below : -kBound);
}

// The quantizers, inline for the filter's inner loop.
inline int DifferenceIndex(double value) {
  // sign(v) x ((|v| + 16) >> 5), at most 127 above and 128 below zero; without branches, as the sign of
  // a difference is as good as random from one sample to the next.
  const int v = TruncClamped(value);
  const int sign = v >> 31;  // -1 below zero, else 0
  const int magnitude = (v ^ sign) - sign;
  const int q = std::min((magnitude + 16) >> 5, 127 - sign);
  return (q ^ sign) - sign;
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

// trunc(value + 0.5) within 0..4095.
uint16_t StoreLevel(double value) {
  const double v = value + 0.5;
  if (!(v > -1.0)) return 0;  // also NaN
  if (v >= kMaxLevel + 1.0) return kMaxLevel;
  return static_cast<uint16_t>(static_cast<int>(v));
}

}  // namespace

// One channel of one run. The channels never meet (every neighbour is of the same channel), so each runs
// on its own line buffers, and on a thread of its own when the band is large enough.
class CWMam::ChannelPass {
 public:
  ChannelPass(const CWMam& f, const BandLayout& band, double* lines, int channel, bool topDown)
      : m_f(f), m_band(band), m_channel(channel), m_topDown(topDown), m_width(band.width) {
    // S1 | S2 | L1 with its mirrored ends | L2 with its mirrored ends | Y
    const size_t w = static_cast<size_t>(m_width);
    m_s1 = lines;
    m_s2 = lines + w;
    m_l1 = lines + 2 * w + kMirror;
    m_l2 = lines + 3 * w + 3 * kMirror;
    m_y = lines + 4 * w + 4 * kMirror;
  }

  static size_t LineDoubles(size_t width) { return 5 * width + 4 * kMirror; }

  void Run() {
    uint16_t* previous = nullptr;
    for (int32_t i = 0; i < m_band.height; ++i) {
      uint16_t* row = Samples(m_topDown ? i : m_band.height - 1 - i);
      ProcessRow(row, previous);
      Smooth(m_l1, m_f.m_P, m_s1);
      Smooth(m_l2, m_f.m_Q, m_s2);
      previous = row;
    }
    for (int32_t k = 0; k < m_width; ++k) previous[kChannels * k] = StoreLevel(m_y[k]);
  }

 private:
  uint16_t* Samples(int32_t y) const { return reinterpret_cast<uint16_t*>(m_band.Row(y)) + m_channel; }

  // Two passes over the row keep the chains of table reads short: the branch blends first (their states
  // are not needed again before the row is smoothed, so they hold the corrections meanwhile), then the
  // results. Every sample's arithmetic is the same as in one pass.
  void ProcessRow(const uint16_t* row, uint16_t* previous) {
    const CWMam& f = m_f;
    double* a1 = m_s1;
    double* a2 = m_s2;
    for (int32_t k = 0; k < m_width; ++k) {
      const double x = row[kChannels * k];
      const double d1 = m_s1[k] - x;
      a1[k] = f.m_A[128 + DifferenceIndex(d1)] * d1;
      m_l1[k] = x + a1[k];
      const double d2 = m_s2[k] - x;
      a2[k] = f.m_C[128 + DifferenceIndex(d2)] * d2;
      m_l2[k] = x + a2[k];
    }
    for (int32_t k = 0; k < m_width; ++k) {
      const double x = row[kChannels * k];
      const double y =
          ((x - f.m_D[128 + DifferenceIndex(a2[k])] * a2[k]) + (x - f.m_B[128 + DifferenceIndex(a1[k])] * a1[k])) * 0.5;
      if (previous != nullptr) {
        double c = 0.0;
        if (y < 0) {
          c = f.m_E[UnderflowIndex(y)] * y;
        } else if (y > kMaxLevel) {
          c = f.m_E[OverflowIndex(y - kMaxLevel)] * (y - kMaxLevel);
        }
        previous[kChannels * k] = StoreLevel(m_y[k] + c);
      }
      m_y[k] = y;
    }
  }

  // The next row's state from an output line: mirror its ends, then the symmetric 9-tap filter.
  void Smooth(double* line, const double (&t)[5], double* state) const {
    const int32_t last = m_width - 1;
    for (int d = 1; d <= kMirror; ++d) {
      line[-d] = line[d];
      line[last + d] = line[last - d];
    }
    for (int32_t k = 0; k < m_width; ++k) {
      const double* l = line + k;
      state[k] = (((l[0] * 2) * t[0] + (l[-1] + l[1]) * t[1] + (l[-2] + l[2]) * t[2]) + (l[-3] + l[3]) * t[3] +
                  (l[-4] + l[4]) * t[4]) /
                 kSmoothingDivisor;
    }
  }

  const CWMam& m_f;
  const BandLayout& m_band;
  int m_channel;
  bool m_topDown;
  int32_t m_width;
  double* m_s1;
  double* m_s2;
  double* m_l1;  // pixel 0 of the line; kMirror doubles before it and after its end
  double* m_l2;
  double* m_y;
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
  const size_t perChannel = ChannelPass::LineDoubles(static_cast<size_t>(layout.width));
  try {
    m_lines.assign(perChannel * kChannels, 0.0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const int64_t work = int64_t{layout.width} * layout.height;
  ParallelRows(kChannels, work, [&](int32_t begin, int32_t end) {
    for (int32_t c = begin; c < end; ++c) {
      ChannelPass(*this, layout, m_lines.data() + perChannel * static_cast<size_t>(c), c, topDown != 0).Run();
    }
  });
  m_lines.clear();
  m_lines.shrink_to_fit();
  return 1;
}

int CWMam::QuantizeDifference(double value) { return DifferenceIndex(value); }

int CWMam::QuantizeUnderflow(double value) { return UnderflowIndex(value); }

int CWMam::QuantizeOverflow(double value) { return OverflowIndex(value); }

}  // namespace qx
