// A plain form of the WMAM filter, for tests only: the fast form must give the same bits.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/filter_test_band.h"
#include "data/modules/wmam_preset_table.h"

namespace qx::testing {

// The filter as written down: one pass over the interleaved samples of each row, neighbours three
// samples apart, the line ends mirrored in place, quantizers from integer division.
class ReferenceWMam {
 public:
  // Scales the tables exactly as CWMam::SetParams does, so both forms start from the same doubles.
  explicit ReferenceWMam(const WMamSection& s) {
    for (int i = 0; i < 256; ++i) {
      A[i] = s.A[i] / 256;
      B[i] = s.B[i] / 255;
      C[i] = s.C[i] / 256;
      D[i] = s.D[i] / 64;
      E[i] = s.E[i] / 64;
    }
    for (int t = 0; t < 5; ++t) {
      P[t] = s.P[t];
      Q[t] = s.Q[t];
    }
  }

  // Truncates, then saturates at 127 from 4048 up and at -128 below -4079; otherwise it rounds |v|
  // / 32 half up and keeps the sign. For example, 15.9 gives 0, and -16.5 truncates to -16 and
  // gives -1.
  static int Difference(double value) {
    const int v = static_cast<int>(std::trunc(value));
    if (v >= 4048) return 127;
    if (v < -4079) return -128;
    return v >= 0 ? (v + 16) / 32 : -((16 - v) / 32);
  }
  // Values below -4079 give 128 and positive ones give 255; -17 gives 255 - 33 / 32 = 254.
  static int Under(double value) {
    const int v = static_cast<int>(std::trunc(value));
    return v < -4079 ? 128 : v > 0 ? 255 : 255 - (16 - v) / 32;
  }
  // Negative values give 0 and values above 4079 give 127; 16 gives 1.
  static int Over(double value) {
    const int v = static_cast<int>(std::trunc(value));
    return v < 0 ? 0 : v > 4079 ? 127 : (v + 16) / 32;
  }
  // Rounds half up, then clamps to 0..4095.
  static uint16_t Store(double f) {
    const double t = std::trunc(f + 0.5);
    return static_cast<uint16_t>(t > 4095 ? 4095 : t < 0 ? 0 : t);
  }

  std::vector<uint16_t> Run(const Band16& band, bool topDown) const {
    const int w = band.width(), h = band.height(), n = 3 * w;
    std::vector<double> s1(n, 0.0), s2(n, 0.0), y(n, 0.0);
    // Each line has 12 spare doubles at both ends, room for four mirrored pixels of three samples.
    std::vector<double> l1(n + 24), l2(n + 24);
    std::vector<uint16_t> out(static_cast<size_t>(n) * h);
    auto sample = [&](int row, int k) { return band.at(k / 3, row, k % 3); };
    int previous = -1;
    for (int i = 0; i < h; ++i) {
      const int row = topDown ? i : h - 1 - i;
      for (int k = 0; k < n; ++k) {
        const double x = sample(row, k);
        const double d1 = s1[k] - x;
        const double a1 = A[128 + Difference(d1)] * d1;
        l1[12 + k] = x + a1;
        const double d2 = s2[k] - x;
        const double a2 = C[128 + Difference(d2)] * d2;
        l2[12 + k] = x + a2;
        const double yy = ((x - D[128 + Difference(a2)] * a2) + (x - B[128 + Difference(a1)] * a1)) * 0.5;
        // The first row writes nothing here; its result waits in y for the next row's fold.
        if (previous >= 0) {
          const double c = yy < 0 ? E[Under(yy)] * yy : yy > 4095 ? E[Over(yy - 4095)] * (yy - 4095) : 0;
          // The row above gets its own result plus the fold of this row's out-of-range part, so
          // y[k] must be read before it is overwritten below.
          out[static_cast<size_t>(previous) * n + k] = Store(y[k] + c);
        }
        y[k] = yy;
      }
      for (std::vector<double>* l : {&l1, &l2}) {
        // j steps one pixel (three samples): pixel -d copies pixel d, and pixel last + d copies
        // pixel last - d, channel by channel.
        for (int j = 3; j <= 12; j += 3) {
          for (int ch = 0; ch < 3; ++ch) {
            (*l)[12 - j + ch] = (*l)[12 + j + ch];
            (*l)[12 + n - 3 + j + ch] = (*l)[12 + n - 3 - j + ch];
          }
        }
      }
      for (int k = 0; k < n; ++k) {
        const double* a = &l1[12 + k];
        const double* b = &l2[12 + k];
        // Offsets of 3, 6, 9 and 12 reach the same channel one to four pixels away.
        s1[k] = (((a[0] * 2) * P[0] + (a[-3] + a[3]) * P[1] + (a[-6] + a[6]) * P[2]) + (a[-9] + a[9]) * P[3] +
                 (a[-12] + a[12]) * P[4]) / 1000;
        s2[k] = (((b[0] * 2) * Q[0] + (b[-3] + b[3]) * Q[1] + (b[-6] + b[6]) * Q[2]) + (b[-9] + b[9]) * Q[3] +
                 (b[-12] + b[12]) * Q[4]) / 1000;
      }
      previous = row;
    }
    // The last row processed has no row after it, so it is stored without a fold.
    for (int k = 0; k < n; ++k) out[static_cast<size_t>(previous) * n + k] = Store(y[k]);
    return out;
  }

 private:
  double A[256], B[256], C[256], D[256], E[256], P[5], Q[5];
};

}  // namespace qx::testing
