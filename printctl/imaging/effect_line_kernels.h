// The vector loops of the effect correction over one line. Each lane runs exactly the scalar operations
// in their order, so every width gives the same bits; the four-lane form is used where the processor
// has the wider vector unit.
#pragma once

#include <cstdint>

namespace qx {

// row[i] = the 16-bit sample (native byte order) at line + 6 i, for i < n: one channel of a band line.
void EffectLoadSamples(const uint8_t* line, int n, double* row);

// The lines are of one channel, a sample a pixel.

// Per sample i of the n samples of window row 5: the weighted differences from rows 0..4 and 6..10 (f
// for non-negative differences, g for negative) into terms[i] and, when `kernel` (8 weights) is given,
// from the 8 neighbours in rows 4, 5 and 6 into kernelTerms[i]. Rows carry a sample before and after.
void EffectNeighbourTerms(const double* const* rows, int n, const double* f, const double* g, const double* kernel,
                          double* terms, double* kernelTerms);

// The responses of input x against state s (tables of 2 x 128: non-negative differences' bins, then
// negative ones'), per sample:
//   e = ((s - x) in(s - x) + x) - x,  y = (terms + (x - e out(e))) + kernelTerms (0.0 when none),
//   w = y + (s - y) in(s - y);
// into y and w; e holds n samples of scratch.
void EffectResponses(const double* x, const double* s, const double* terms, const double* kernelTerms, int n,
                     const double* in, const double* out, double* e, double* y, double* w);

// state[i] = ((w[i-1] + w[i+1]) h1 + (w[i] + w[i]) h0) + (w[i-2] + w[i+2]) h2 + (w[i-3] + w[i+3]) h3; w
// carries 3 samples before and after.
void EffectSmoothState(const double* w, int n, const double* h, double* state);

// values[i] = offset + y[i] clamped to 0..65535 (NaN as 0), bins[i] its level bin (trunc >> 9).
void EffectClampedValues(const double* y, double offset, int n, double* values, int* bins);

// levels[i] = ClampToLevel(scaled[bins[i]] x values[i] x gain).
void EffectLevels(const double* scaled, const double* values, const int* bins, double gain, int n, int* levels);

// For tests: false keeps to the two-lane form even where the wider one is available. Returns the
// previous setting.
bool SetEffectWideVectors(bool allowed);

}  // namespace qx
