#include "effect_line_kernels.h"

#include <atomic>
#include <cstring>

namespace qx {
namespace {

constexpr int kOtherRows[10] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};  // the window rows around row 5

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
  constexpr int kLanes = sizeof(V) / sizeof(double);
  const V zero{};
  V f4[11], g4[11], k4[8];
  for (int k = 0; k < 11; ++k) {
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
      sum = sum + d * (d >= zero ? f4[k] : g4[k]);
    }
    Store(terms + i, sum);
  }
  const int done = i;
  if (kernel != nullptr) {
    for (int m = 0; m < 8; ++m) k4[m] = zero + kernel[m];
    const double* up = rows[4];
    const double* down = rows[6];
    const double* const neighbours[8] = {up - 3, up, up + 3, x - 3, x + 3, down - 3, down, down + 3};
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
    V w9, w6, w3, w0, v3, v6, v9;  // w[i - 9] .. w[i + 9]
    Load(w + i - 9, &w9);
    Load(w + i - 6, &w6);
    Load(w + i - 3, &w3);
    Load(w + i, &w0);
    Load(w + i + 3, &v3);
    Load(w + i + 6, &v6);
    Load(w + i + 9, &v9);
    const V s = ((w3 + v3) * h1 + (w0 + w0) * h0) + (w6 + v6) * h2 + (w9 + v9) * h3;
    Store(state + i, s);
  }
  return i;
}

using Double2 = double __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));

__attribute__((target("avx2"))) int NeighbourTermsWide(const double* const* rows, int n, const double* f,
                                                       const double* g, const double* kernel, double* terms,
                                                       double* kernelTerms) {
  return NeighbourTermsOf<Double4>(rows, n, f, g, kernel, terms, kernelTerms);
}

__attribute__((target("avx2"))) int SmoothStateWide(const double* w, int n, const double* h, double* state) {
  return SmoothStateOf<Double4>(w, n, h, state);
}

bool UseWide() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available && g_wideAllowed.load(std::memory_order_relaxed);
}

}  // namespace

void EffectNeighbourTerms(const double* const* rows, int n, const double* f, const double* g, const double* kernel,
                          double* terms, double* kernelTerms) {
  const int done = UseWide() ? NeighbourTermsWide(rows, n, f, g, kernel, terms, kernelTerms)
                             : NeighbourTermsOf<Double2>(rows, n, f, g, kernel, terms, kernelTerms);
  // The samples past the last whole vector, one at a time.
  for (int i = done; i < n; ++i) {
    const double* column[11];
    for (int k = 0; k < 11; ++k) column[k] = rows[k] + i;
    NeighbourTermsOf<double>(column, 1, f, g, kernel, terms + i, kernel != nullptr ? kernelTerms + i : nullptr);
  }
}

void EffectSmoothState(const double* w, int n, const double* h, double* state) {
  const int done = UseWide() ? SmoothStateWide(w, n, h, state) : SmoothStateOf<Double2>(w, n, h, state);
  for (int i = done; i < n; ++i) SmoothStateOf<double>(w + i, 1, h, state + i);
}

bool SetEffectWideVectors(bool allowed) { return g_wideAllowed.exchange(allowed); }

}  // namespace qx
