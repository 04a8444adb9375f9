// The parameter block of the 23 family's image effect, as the effect parameter files fill it.
#pragma once

#include <cstdint>

namespace qx {

inline constexpr int kEffectLines = 2730;      // data lines of a parameter file; offsets per line
inline constexpr int kEffectBins = 128;        // difference and level bins of 512 levels
inline constexpr int kEffectWindowRows = 11;   // rows of the line window; row 5 is the current line
inline constexpr int kEffectKernels = 9;
inline constexpr int kEffectGainLines = 101;   // end-of-band gain by lines still to come, 100 = all further
inline constexpr int kEffectRegionSetSize = 19;
inline constexpr int kEffectRegionSets = 4;

// The caller allocates and zeroes it, sets `flags`, and owns it.
struct EffectParams {
  int32_t flags;  // bit 0: read column M; bit 1: read columns M and N
  int32_t A[kEffectLines];  // per-line offsets of channels 0, 1 and 2
  int32_t B[kEffectLines];
  int32_t C[kEffectLines];
  uint16_t inputTables[3][256];  // 16-bit level of each 8-bit input value, per channel
  double D[256];                  // line-profile weights of the line averages
  double E0[kEffectBins];         // state-minus-input response, non-negative / negative difference
  double E1[kEffectBins];
  double E2[kEffectBins];         // second stage, non-negative / negative
  double E3[kEffectBins];
  double F[kEffectWindowRows];    // window row weights, non-negative / negative difference
  double G[kEffectWindowRows];
  double H[4];                    // state smoothing: self (twice), pairs 1, 2, 3 pixels away
  int32_t I[3];                   // kept, unused
  double J[5];                    // line factor divisors J[0], J[1] (>= 1) and mean-change weights
  double K[kEffectKernels * 8];   // kernel s, neighbour m at 8s + m
  double L[kEffectGainLines];
  int32_t M[13];                  // kept, unused
  int32_t N[kEffectRegionSets * kEffectRegionSetSize];  // x1, x2, y, then per region level, count, alone, support
};
static_assert(sizeof(EffectParams) == 42456);

}  // namespace qx
