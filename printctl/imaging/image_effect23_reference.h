// A plain, line-by-line form of the effect correction, for tests only: the fast form must give the same
// bits. It moves the window rows, adds every average afresh and works one sample at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/band_layout.h"
#include "imaging/effect_levels.h"
#include "imaging/effect_params.h"

namespace qx::testing {

// The response of a difference: table `pos` for trunc(d) >= 0, `neg` below, bins of 512 levels.
inline double ReferenceResponse(double d, const double* pos, const double* neg) {
  // Example: d = 1000.7 truncates to 1000 and reads pos[1], d = -600 reads neg[1], and any
  // magnitude above 65535 reads bin 127.
  const int32_t t = TruncToInt32(d);
  if (t >= 0) return pos[t <= 65535 ? t >> 9 : 127];
  return neg[t >= -65535 ? (-t) >> 9 : 127];
}

inline int ReferenceDoEffect(const QXDBandImageParams* src, QXDBandImageParams* dst, const EffectParams* p,
                             int level, int topDown) {
  BandLayout in, out;
  if (GetBandLayout(src, 6, &in) != BandStatus::Ok || GetBandLayout(dst, 6, &out) != BandStatus::Ok ||
      in.width != out.width || in.height != out.height || !(p->J[0] >= 1) || !(p->J[1] >= 1)) {
    return 0;
  }
  const int W = in.width, H = in.height, n = 3 * W;
  const int kernel = level < 0 ? -1 : std::min(level, 8);
  auto line = [&](const BandLayout& b, int t) { return b.Row(topDown ? t : H - 1 - t); };
  // A loaded line has its first and last pixel repeated once at either end, so the 3 by 3
  // neighbourhood can read one pixel past each edge.
  auto load = [&](std::vector<uint16_t>& row, int t) {
    std::memcpy(row.data() + 3, line(in, t), 2 * static_cast<size_t>(n));
    for (int c = 0; c < 3; ++c) {
      row[c] = row[3 + c];
      row[n + 3 + c] = row[n + c];
    }
  };
  std::vector<std::vector<uint16_t>> window(11, std::vector<uint16_t>(n + 6));
  load(window[5], 0);
  for (int k = 0; k < 5; ++k) window[k] = window[5];
  for (int k = 6; k < 11; ++k) load(window[k], std::min(k - 5, H - 1));
  std::vector<double> state(n), work(n + 18), y(n), v(n), means(3 * static_cast<size_t>(H));
  // Each sample's recursive state starts from entry 255 of its channel's input table.
  for (int i = 0; i < n; ++i) state[i] = p->inputTables[i % 3][255];
  std::vector<uint16_t> result(n);

  for (int t = 0; t < H; ++t) {
    // Near the bottom nothing is loaded, and window[10], which the shift leaves alone, keeps
    // repeating the last line.
    if (t + 5 < H) load(window[10], t + 5);
    for (int i = 0; i < n; ++i) {
      const double x = window[5][i + 3], s = state[i];
      const double d = ReferenceResponse(s - x, p->E0, p->E1);
      const double e = ((s - x) * d + x) - x;
      const double g = ReferenceResponse(e, p->E2, p->E3);
      double C = 0;
      for (int k = 0; k < 11; ++k) {
        if (k == 5) continue;
        const double diff = x - window[k][i + 3];
        // F weights the differences where the current sample is not below the other line's sample,
        // and G weights the rest; the current line itself is skipped.
        C += diff * (diff >= 0 ? p->F[k] : p->G[k]);
      }
      double P = 0;
      if (kernel >= 0) {
        // In the padded row, i, i + 3 and i + 6 are the left, same and right pixel of one channel,
        // and K holds 8 weights per kernel.
        const double nb[8] = {double(window[4][i]), double(window[4][i + 3]), double(window[4][i + 6]),
                              double(window[5][i]), double(window[5][i + 6]), double(window[6][i]),
                              double(window[6][i + 3]), double(window[6][i + 6])};
        for (int m = 0; m < 8; ++m) P += (x - nb[m]) * p->K[8 * kernel + m];
      }
      y[i] = (C + (x - e * g)) + P;
      // work is offset by 9 entries, three pixels, so the smoothing can read three pixels to
      // either side.
      work[i + 9] = y[i] + (s - y[i]) * ReferenceResponse(s - y[i], p->E0, p->E1);
    }
    for (int c = 0; c < 9; ++c) {
      work[c] = work[9 + c % 3];
      work[n + 9 + c] = work[n + 6 + c % 3];
    }
    int hist[3][128] = {};
    const int idx = std::min(t, 2729);
    for (int i = 0; i < n; ++i) {
      const double* w = work.data() + 9 + i;
      // A symmetric 7-pixel smoothing of each channel, stepping 3 samples at a time, gives the
      // state for the next line.
      state[i] = ((w[-3] + w[3]) * p->H[1] + (w[0] + w[0]) * p->H[0]) + (w[-6] + w[6]) * p->H[2] +
                 (w[-9] + w[9]) * p->H[3];
      const int c = i % 3;
      const int32_t offset = c == 0 ? p->A[idx] : c == 1 ? p->B[idx] : p->C[idx];
      double value = offset + y[i];
      // value != value holds only for NaN, which becomes 0 before the limits are applied.
      if (value != value) value = 0;
      if (value > 65535) value = 65535;
      if (value < 0) value = 0;
      v[i] = value;
      ++hist[c][TruncToInt32(value) >> 9];
    }
    double factor[3], avg[3][128];
    for (int c = 0; c < 3; ++c) {
      long long sum = 0;
      for (int b = 0; b < 128; ++b) sum += static_cast<long long>(b) * hist[c][b];
      // The mean is of bin numbers, not levels: every sample at 1024 falls in bin 2 and gives m =
      // 2.
      const double m = double(sum) / W;
      means[3 * t + c] = m;
      const double m1 = means[3 * std::max(t - 1, 0) + c], m2 = means[3 * std::max(t - 2, 0) + c],
                   m3 = means[3 * std::max(t - 3, 0) + c];
      const double e = m * p->J[2] + m1 * (p->J[3] - p->J[2]) + m2 * (p->J[4] - p->J[3]) - m3 * p->J[4];
      factor[c] = 1 + e / (e >= 0 ? p->J[0] : p->J[1]);
      long long cum[128];
      for (int b = 0; b < 128; ++b) {
        cum[b] = 0;
        for (int k = b; k < 128; ++k) cum[b] += hist[c][k];
      }
      for (int b = 0; b < 128; ++b) {
        double total = 0;
        // D is read at cum x 255 / 1864, capped at 255, and avg[b] averages those entries over
        // bins 0..b.
        for (int k = 0; k <= b; ++k) total += p->D[std::min<long long>(255, cum[k] * 255 / 1864)];
        avg[c][b] = total / (b + 1);
      }
    }
    // L is indexed by the number of lines left below, capped at 100, so the last line uses L[0].
    const double gain = p->L[std::min(100, H - 1 - t)];
    for (int i = 0; i < n; ++i) {
      const int c = i % 3;
      result[i] = ClampToLevel(avg[c][TruncToInt32(v[i]) >> 9] * factor[c] * v[i] * gain);
    }
    std::memcpy(line(out, t), result.data(), 2 * static_cast<size_t>(n));
    for (int k = 0; k < 10; ++k) window[k] = window[k + 1];
  }
  return 1;
}

}  // namespace qx::testing
