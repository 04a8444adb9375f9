// Bands and parameter blocks for the effect's tests and benchmark.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "imaging/effect_params.h"
#include "imaging/imaging_types.h"

namespace qx::testing {

// A 16-bit band that owns its pixels; rows padded by `padBytes`, top-down when sign < 0.
struct EffectBand16 {
  EffectBand16(int width, int height, int sign = -1, int padBytes = 0)
      : stride(6 * width + padBytes), pixels(static_cast<size_t>(stride) * height) {
    band = QXDBandImageParams{pixels.data(), sign * stride, {0, 0, width, height}};
  }
  EffectBand16(const EffectBand16& other) : stride(other.stride), pixels(other.pixels), band(other.band) {
    band.baseAddr = pixels.data();
  }
  EffectBand16& operator=(const EffectBand16&) = delete;

  void FillRandom(uint32_t seed) {
    std::mt19937 random(seed);
    for (auto& byte : pixels) byte = static_cast<uint8_t>(random());
  }
  void Fill(uint16_t level) {
    for (size_t i = 0; i + 1 < pixels.size(); i += 2) std::memcpy(&pixels[i], &level, 2);
  }
  // Sample c of pixel x in row y counted from the top.
  uint16_t At(int x, int y, int c) const {
    const int height = band.bounds.bottom;
    const size_t row = band.rowBytes < 0 ? y : height - 1 - y;
    uint16_t v;
    std::memcpy(&v, &pixels[row * stride + 6 * static_cast<size_t>(x) + 2 * c], 2);
    return v;
  }
  void Set(int x, int y, int c, uint16_t v) {
    const int height = band.bounds.bottom;
    const size_t row = band.rowBytes < 0 ? y : height - 1 - y;
    std::memcpy(&pixels[row * stride + 6 * static_cast<size_t>(x) + 2 * c], &v, 2);
  }

  int stride;
  std::vector<uint8_t> pixels;
  QXDBandImageParams band;
};

// The block that leaves samples as they are: tables c x 257, D = 1, H[0] = 0.5, J = {1, 1}, L = 1.
inline std::unique_ptr<EffectParams> NeutralEffectParams() {
  auto p = std::make_unique<EffectParams>();
  for (auto& table : p->inputTables) {
    for (int c = 0; c < 256; ++c) table[c] = static_cast<uint16_t>(257 * c);
  }
  for (double& d : p->D) d = 1;
  p->H[0] = 0.5;
  p->J[0] = p->J[1] = 1;
  for (double& l : p->L) l = 1;
  return p;
}

// A non-trivial finite block whose state stays bounded (the smoothing taps sum to one).
inline std::unique_ptr<EffectParams> RandomEffectParams(uint32_t seed) {
  std::mt19937 random(seed);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto p = std::make_unique<EffectParams>();
  for (int c = 0; c < kEffectLines; ++c) {
    p->A[c] = static_cast<int32_t>(uniform(-3000, 3000));
    p->B[c] = static_cast<int32_t>(uniform(-3000, 3000));
    p->C[c] = static_cast<int32_t>(uniform(-3000, 3000));
  }
  for (auto& table : p->inputTables) {
    for (auto& entry : table) entry = static_cast<uint16_t>(uniform(0, 65535));
  }
  for (double& d : p->D) d = uniform(0.7, 1.3);
  for (double* e : {p->E0, p->E1, p->E2, p->E3}) {
    for (int b = 0; b < kEffectBins; ++b) e[b] = uniform(-0.9, 0.9);
  }
  for (int k = 0; k < kEffectWindowRows; ++k) {
    p->F[k] = uniform(-0.06, 0.06);
    p->G[k] = uniform(-0.06, 0.06);
  }
  double taps = 0;
  for (double& h : p->H) taps += (h = uniform(0.05, 1));
  for (double& h : p->H) h = h / (2 * taps);
  p->J[0] = uniform(1, 60);
  p->J[1] = uniform(1, 60);
  for (int j = 2; j < 5; ++j) p->J[j] = uniform(-1.5, 1.5);
  for (double& k : p->K) k = uniform(-0.15, 0.15);
  for (double& l : p->L) l = uniform(0.8, 1.2);
  return p;
}

}  // namespace qx::testing
