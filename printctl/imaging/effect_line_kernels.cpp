/*
 * Per-line arithmetic of the effect correction on doubles: samples loaded from 6-byte pixels, the
 * window and 3 x 3 kernel terms, the two-table responses, the smoothed state, and the clamped
 * values, bins and stored levels. Each public function first runs a vector body that returns how
 * many samples it finished. That body has four lanes under AVX2, when the processor has it and
 * g_wideAllowed is set, and two lanes otherwise. The same template then runs with V = double on
 * the remaining samples, so the tail goes through the same expressions. No state is kept apart
 * from the switch, which SetEffectWideVectors can flip at any time.
 */
#include "imaging/effect_line_kernels.h"

#include <immintrin.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/effect_params.h"

namespace qx {
namespace {

// Indexes of an 11-row window without its centre row 5, the row whose line the terms are for.
constexpr int kOtherRows[10] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};  // the window rows around row 5

// Read with relaxed order at each call, as it orders no other memory.
std::atomic<bool> g_wideAllowed{true};

// Loads and stores of unaligned lanes; a vector is never returned, as the two-ISA builds return them apart.
template <typename V>
inline void Load(const double* p, V* v) {
  std::memcpy(v, p, sizeof *v);
}

template <typename V>
inline void Store(double* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// V is double or a vector of doubles; the loops are written for V's lane count and return how far they
// got. Vectors stay inside these bodies (never passed by value).
template <typename V>
__attribute__((always_inline)) inline int NeighbourTermsOf(const double* const* rows, int n, const double* f,
                                                           const double* g, const double* kernel, double* terms,
                                                           double* kernelTerms) {
  // 1, 2 or 4 for double, Double2 and Double4.
  constexpr int kLanes = sizeof(V) / sizeof(double);
  const V zero{};
  V f4[11], g4[11], k4[8];
  for (int k = 0; k < 11; ++k) {
    // Adding a scalar to the zero vector broadcasts it to every lane; for V = double it is just
    // the value.
    f4[k] = zero + f[k];
    g4[k] = zero + g[k];
  }
  const double* x = rows[5];
  int i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    V xi, row, sum = zero;
    Load(x + i, &xi);
#pragma GCC unroll 10
    for (int k : kOtherRows) {
      Load(rows[k] + i, &row);
      const V d = xi - row;
      // A difference of zero or more takes weight f[k] and a negative one takes g[k]; a NaN
      // difference fails the comparison and takes g[k].
      sum = sum + d * (d >= zero ? f4[k] : g4[k]);
    }
    Store(terms + i, sum);
  }
  // Both loops stop at the same whole-vector bound, so terms and kernelTerms are filled up to done
  // and the caller finishes the rest of both.
  const int done = i;
  if (kernel != nullptr) {
    for (int m = 0; m < 8; ++m) k4[m] = zero + kernel[m];
    const double* up = rows[4];
    const double* down = rows[6];
    // The eight neighbours of the 3 x 3 square around the sample, in the order of kernel[0..7]. At
    // i = 0 and i = n - 1 they read one double before or after the row, so every row needs a
    // readable entry at each end.
    const double* const neighbours[8] = {up - 1, up, up + 1, x - 1, x + 1, down - 1, down, down + 1};
    for (i = 0; i + kLanes <= n; i += kLanes) {
      V xi, neighbour, sum = zero;
      Load(x + i, &xi);
#pragma GCC unroll 8
      for (int m = 0; m < 8; ++m) {
        Load(neighbours[m] + i, &neighbour);
        sum = sum + (xi - neighbour) * k4[m];
      }
      Store(kernelTerms + i, sum);
    }
  }
  return done;
}

template <typename V>
__attribute__((always_inline)) inline int SmoothStateOf(const double* w, int n, const double* h, double* state) {
  constexpr int kLanes = sizeof(V) / sizeof(double);
  const V zero{};
  const V h0 = zero + h[0], h1 = zero + h[1], h2 = zero + h[2], h3 = zero + h[3];
  int i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    V left3, left2, left1, w0, right1, right2, right3;
    Load(w + i - 3, &left3);
    Load(w + i - 2, &left2);
    Load(w + i - 1, &left1);
    Load(w + i, &w0);
    Load(w + i + 1, &right1);
    Load(w + i + 2, &right2);
    Load(w + i + 3, &right3);
    // A symmetric seven-tap sum, 2 h0 w + h1 (w[-1] + w[+1]) + h2 (w[-2] + w[+2]) + h3 (w[-3] +
    // w[+3]). It reads w[i - 3] to w[i + 3], so w needs three readable doubles past each end. With
    // h = {0.5, 0, 0, 0}, s equals w.
    const V s = ((left1 + right1) * h1 + (w0 + w0) * h0) + (left2 + right2) * h2 + (left3 + right3) * h3;
    Store(state + i, s);
  }
  return i;
}

// The bin of a difference in a 2 x 128 response table: trunc(d) >> 9 for non-negative differences (127
// above 65535), then 128 + ((-trunc(d)) >> 9) for negative ones (127 below -65535). NaN counts as 0.
// Branch-free, as the sign of a difference is as good as random. I is V's lanes as 32-bit integers.
template <typename V, typename I>
__attribute__((always_inline)) inline void SignedBins(const V& diff, I* bins) {
  const V zero{};
  // NaN fails diff == diff and becomes 0. The clamp to +-65535.5 keeps the truncated value within
  // +-65535, so the 32-bit conversion is defined and the bin is at most 127 within its half.
  V c = diff == diff ? diff : zero;
  c = c < zero + 65535.5 ? c : zero + 65535.5;
  c = c > zero - 65535.5 ? c : zero - 65535.5;
  I t;
  if constexpr (sizeof(V) == sizeof(double)) {
    t = static_cast<I>(c);
  } else {
    t = __builtin_convertvector(c, I);
  }
  const I sign = t >> 31;
  *bins = (((t ^ sign) - sign) >> 9) + (sign & kEffectBins);
}

using Double2 = double __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));
using Int2 = int __attribute__((vector_size(8)));
using Int4 = int __attribute__((vector_size(16)));

// table[index] of each lane.
template <typename V, typename I>
__attribute__((always_inline)) inline void Gather(const double* table, const I& index, V* entries) {
  // Built whole, not lane by lane through memory: a vector stored in halves and loaded whole stalls.
  // Separate loads, not the gather instruction, which some processors run slower than the loads.
  if constexpr (sizeof(V) == sizeof(double)) {
    *entries = table[index];
  } else if constexpr (sizeof(V) == 2 * sizeof(double)) {
    *entries = V{table[index[0]], table[index[1]]};
  } else {
    static_assert(sizeof(V) == 4 * sizeof(double));
    *entries = V{table[index[0]], table[index[1]], table[index[2]], table[index[3]]};
  }
}

// The table entry of each lane's difference.
template <typename V, typename I>
__attribute__((always_inline)) inline void Response(const double* table, const V& diff, V* response) {
  I bins;
  SignedBins<V, I>(diff, &bins);
  Gather<V, I>(table, bins, response);
}

// Clamped to 0..65535, NaN to 0, without branches.
template <typename V>
__attribute__((always_inline)) inline void ClampLevel(const V& v, V* clamped) {
  const V zero{};
  const V top = zero + 65535.0;
  *clamped = v > top ? top : (v > zero ? v : zero);
}

template <typename V, typename I>
__attribute__((always_inline)) inline I Truncated(const V& v) {
  if constexpr (sizeof(V) == sizeof(double)) {
    return static_cast<I>(v);
  } else {
    return __builtin_convertvector(v, I);
  }
}

template <typename V, typename I>
__attribute__((always_inline)) inline int ClampedValuesOf(const double* y, double offset, int n, double* values,
                                                          int* bins) {
  constexpr int kLanes = sizeof(V) / sizeof(double);
  const V zero{};
  // The largest multiple of the lane count not above n: for n = 10 and four lanes, 8, leaving 2
  // for the caller's scalar pass.
  const int end = n / kLanes * kLanes;
  for (int i = 0; i < end; i += kLanes) {
    V yi;
    Load(y + i, &yi);
    V clamped;
    ClampLevel<V>((zero + offset) + yi, &clamped);
    // Truncated only after the clamp, so the conversion stays in range. 0..65535 shifted by 9
    // gives bins 0..127; for example 1100.9 truncates to 1100, which is bin 2.
    const I bin = Truncated<V, I>(clamped) >> 9;
    Store(values + i, clamped);
    std::memcpy(bins + i, &bin, sizeof bin);
  }
  return end;
}

template <typename V, typename I>
__attribute__((always_inline)) inline int LevelsOf(const double* scaled, const double* values, const int* bins,
                                                   double gain, int n, int* levels) {
  constexpr int kLanes = sizeof(V) / sizeof(double);
  const V zero{};
  const int end = n / kLanes * kLanes;
  for (int i = 0; i < end; i += kLanes) {
    V value, factor;
    I bin;
    Load(values + i, &value);
    std::memcpy(&bin, bins + i, sizeof bin);
    Gather<V, I>(scaled, bin, &factor);
    // As ClampToLevel: the product clamped, then truncated.
    V product;
    // Multiplied as (factor x value) x gain, in the same order at every lane count.
    ClampLevel<V>(factor * value * (zero + gain), &product);
    const I level = Truncated<V, I>(product);
    std::memcpy(levels + i, &level, sizeof level);
  }
  return end;
}

// Three loops, each with one table lookup per sample, in place of one with three in a row: the lookups
// of many samples then overlap instead of each waiting on the one before.
template <typename V, typename I>
__attribute__((always_inline)) inline int ResponsesOf(const double* x, const double* s, const double* terms,
                                                      const double* kernelTerms, int n, const double* in,
                                                      const double* out, double* e, double* y, double* w) {
  constexpr int kLanes = sizeof(V) / sizeof(double);
  const int end = n / kLanes * kLanes;
  for (int i = 0; i < end; i += kLanes) {
    V xi, si, response;
    Load(x + i, &xi);
    Load(s + i, &si);
    const V diff = si - xi;
    Response<V, I>(in, diff, &response);
    // Formed as (x + d r) - x rather than d r alone, so e carries the rounding of the sum x + d r.
    Store(e + i, (diff * response + xi) - xi);
  }
  // Each loop reads what the one before it wrote (first e, then y), so the three must run in this
  // order.
  for (int i = 0; i < end; i += kLanes) {
    V xi, ei, term, kernelTerm{}, response;
    Load(x + i, &xi);
    Load(e + i, &ei);
    Load(terms + i, &term);
    if (kernelTerms != nullptr) Load(kernelTerms + i, &kernelTerm);  // else + 0.0, as without a kernel
    Response<V, I>(out, ei, &response);
    Store(y + i, (term + (xi - ei * response)) + kernelTerm);
  }
  for (int i = 0; i < end; i += kLanes) {
    V si, yi, response;
    Load(s + i, &si);
    Load(y + i, &yi);
    const V back = si - yi;
    Response<V, I>(in, back, &response);
    Store(w + i, yi + back * response);
  }
  return end;
}

// The always_inline templates are expanded inside each avx2 function and compiled for that target,
// so the four-lane vectors exist only within these bodies.
__attribute__((target("avx2"))) int ResponsesWide(const double* x, const double* s, const double* terms,
                                                  const double* kernelTerms, int n, const double* in, const double* out,
                                                  double* e, double* y, double* w) {
  return ResponsesOf<Double4, Int4>(x, s, terms, kernelTerms, n, in, out, e, y, w);
}

__attribute__((target("avx2"))) int NeighbourTermsWide(const double* const* rows, int n, const double* f,
                                                       const double* g, const double* kernel, double* terms,
                                                       double* kernelTerms) {
  return NeighbourTermsOf<Double4>(rows, n, f, g, kernel, terms, kernelTerms);
}

__attribute__((target("avx2"))) int ClampedValuesWide(const double* y, double offset, int n, double* values,
                                                      int* bins) {
  return ClampedValuesOf<Double4, Int4>(y, offset, n, values, bins);
}

__attribute__((target("avx2"))) int LevelsWide(const double* scaled, const double* values, const int* bins, double gain,
                                               int n, int* levels) {
  return LevelsOf<Double4, Int4>(scaled, values, bins, gain, n, levels);
}

__attribute__((target("avx2"))) int SmoothStateWide(const double* w, int n, const double* h, double* state) {
  return SmoothStateOf<Double4>(w, n, h, state);
}

// Eight pixels (48 bytes) a step: each 16-byte third's samples are moved to their lanes and the thirds
// joined. Stops a pixel short of the end, as the last step reads 4 bytes past its last sample.
__attribute__((target("avx2"))) int LoadSamplesWide(const uint8_t* line, int n, double* row) {
  // A shuffle index with its high bit set makes pshufb write a zero byte.
  constexpr char z = -1;  // a lane left 0
  // The first 16 bytes hold the samples of pixels 0, 1 and 2 at offsets 0, 6 and 12. The second
  // block, from byte 16, holds pixels 3, 4 and 5 at its offsets 2, 8 and 14. The third, from byte
  // 32, holds pixels 6 and 7 at its offsets 4 and 10. Each sample goes to its own 16-bit lane, so
  // OR-ing the three gives the eight samples in order.
  const __m128i first = _mm_setr_epi8(0, 1, 6, 7, 12, 13, z, z, z, z, z, z, z, z, z, z);
  const __m128i second = _mm_setr_epi8(z, z, z, z, z, z, 2, 3, 8, 9, 14, 15, z, z, z, z);
  const __m128i third = _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, z, 4, 5, 10, 11);
  int i = 0;
  // i + 9 <= n keeps at least one pixel after the step's eight, so the 4 bytes that the last load
  // reads after pixel 7's sample lie within the line's pixels. For n = 17 steps run at i = 0 and
  // 8; for n = 16 only at 0, and the scalar loop does the other eight.
  for (; i + 9 <= n; i += 8) {
    const uint8_t* p = line + 6 * static_cast<size_t>(i);
    const __m128i samples =
        _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), first),
                                  _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), second)),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), third));
    // The low four 16-bit samples are zero-extended to 32 bits and converted to exact doubles; the
    // 8-byte shift brings the high four down for the second store.
    _mm256_storeu_pd(row + i, _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(samples)));
    _mm256_storeu_pd(row + i + 4, _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_srli_si128(samples, 8))));
  }
  return i;
}

bool UseWide() {
  // Queried once, at the first call, through the thread-safe initialization of a function-local
  // static.
  static const bool available = __builtin_cpu_supports("avx2");
  return available && g_wideAllowed.load(std::memory_order_relaxed);
}

}  // namespace

void EffectLoadSamples(const uint8_t* line, int n, double* row) {
  // Starts where the wide body stopped, or at 0 without AVX2, and reads each remaining sample's
  // two bytes one at a time.
  for (int i = UseWide() ? LoadSamplesWide(line, n, row) : 0; i < n; ++i) {
    uint16_t sample;
    std::memcpy(&sample, line + 6 * static_cast<size_t>(i), sizeof sample);
    row[i] = sample;
  }
}

void EffectNeighbourTerms(const double* const* rows, int n, const double* f, const double* g, const double* kernel,
                          double* terms, double* kernelTerms) {
  const int done = UseWide() ? NeighbourTermsWide(rows, n, f, g, kernel, terms, kernelTerms)
                             : NeighbourTermsOf<Double2>(rows, n, f, g, kernel, terms, kernelTerms);
  // The samples past the last whole vector, one at a time.
  for (int i = done; i < n; ++i) {
    const double* column[11];
    // Each scalar call gets the eleven row pointers offset by i, so its neighbours at -1 and +1
    // and its stores land on sample i.
    for (int k = 0; k < 11; ++k) column[k] = rows[k] + i;
    NeighbourTermsOf<double>(column, 1, f, g, kernel, terms + i, kernel != nullptr ? kernelTerms + i : nullptr);
  }
}

void EffectResponses(const double* x, const double* s, const double* terms, const double* kernelTerms, int n,
                     const double* in, const double* out, double* e, double* y, double* w) {
  const int done = UseWide() ? ResponsesWide(x, s, terms, kernelTerms, n, in, out, e, y, w)
                             : ResponsesOf<Double2, Int2>(x, s, terms, kernelTerms, n, in, out, e, y, w);
  // Every array is offset by done, and a null kernelTerms stays null so the pass adds 0.0; when n
  // is a whole number of vectors this pass covers no samples.
  ResponsesOf<double, int>(x + done, s + done, terms + done, kernelTerms != nullptr ? kernelTerms + done : nullptr,
                           n - done, in, out, e + done, y + done, w + done);
}

void EffectClampedValues(const double* y, double offset, int n, double* values, int* bins) {
  const int done = UseWide() ? ClampedValuesWide(y, offset, n, values, bins)
                             : ClampedValuesOf<Double2, Int2>(y, offset, n, values, bins);
  ClampedValuesOf<double, int>(y + done, offset, n - done, values + done, bins + done);
}

void EffectLevels(const double* scaled, const double* values, const int* bins, double gain, int n, int* levels) {
  const int done = UseWide() ? LevelsWide(scaled, values, bins, gain, n, levels)
                             : LevelsOf<Double2, Int2>(scaled, values, bins, gain, n, levels);
  // scaled is indexed by bin, not by sample, so it is not offset.
  LevelsOf<double, int>(scaled, values + done, bins + done, gain, n - done, levels + done);
}

void EffectSmoothState(const double* w, int n, const double* h, double* state) {
  const int done = UseWide() ? SmoothStateWide(w, n, h, state) : SmoothStateOf<Double2>(w, n, h, state);
  // Called once per sample so that each call reads w[i - 3] to w[i + 3] around that sample.
  for (int i = done; i < n; ++i) SmoothStateOf<double>(w + i, 1, h, state + i);
}

// Returns the previous setting, so a caller can restore it afterwards.
bool SetEffectWideVectors(bool allowed) { return g_wideAllowed.exchange(allowed); }

}  // namespace qx
