// The vector loops of the effect correction over one line. Each lane runs exactly the scalar operations
// in their order, so every width gives the same bits; the four-lane form is used where the processor
// has the wider vector unit.
#pragma once

namespace qx {

// Per sample i of the n samples of window row 5: the weighted differences from rows 0..4 and 6..10 (f
// for non-negative differences, g for negative) into terms[i] and, when `kernel` (8 weights) is given,
// from the 8 neighbours in rows 4, 5 and 6 into kernelTerms[i]. Rows carry 3 samples before and after.
void EffectNeighbourTerms(const double* const* rows, int n, const double* f, const double* g, const double* kernel,
                          double* terms, double* kernelTerms);

// state[i] = ((w[i-3] + w[i+3]) h1 + (w[i] + w[i]) h0) + (w[i-6] + w[i+6]) h2 + (w[i-9] + w[i+9]) h3; w
// carries 9 samples before and after.
void EffectSmoothState(const double* w, int n, const double* h, double* state);

// For tests: false keeps to the two-lane form even where the wider one is available. Returns the
// previous setting.
bool SetEffectWideVectors(bool allowed);

}  // namespace qx
