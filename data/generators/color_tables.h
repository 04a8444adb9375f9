// The neutral colour tables that ship with the libraries until calibrated ones replace them. Shared by the
// generators of the ".lut" grids and of the compiled-in colour-table resources.
//
// ColorTable3D: the identity grid. Node n of every axis holds 16 x n (255 for node 16), so with the
// trilinear interpolation every colour up to 248 per channel comes out unchanged and 249..255 one level
// lower.
//
// Weight tables (luminance 101, blue difference 103, red difference 104): entry i of a channel is
// floor(c x 256 x i) in double precision, with c = 0.299, 0.587, 0.114 (luminance), 0.1687, 0.3313, 0.5
// (blue difference) and 0.5, 0.4187, 0.0813 (red difference) for red, green and blue.
//
// Table sets: the inverse of that decomposition. The first table of each pair maps (U, V) to half the
// channel's offset from the luminance, 127 + round(offset / 2); the second maps (Y, t) to
// Y + 2 x (t - 127), limited to 0..255. Greys come out unchanged and other colours within two
// levels. Set 2 gives green one level lower (never below 0), as the product's third set does on greys.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qx::data {

inline constexpr int kGridNodes = 17;
inline constexpr size_t kGridSize = 17 * 17 * 17 * 3;

inline std::vector<uint8_t> IdentityColorTable3D() {
  std::vector<uint8_t> grid(kGridSize);
  auto level = [](int n) { return static_cast<uint8_t>(std::min(16 * n, 255)); };
  for (int b = 0; b < kGridNodes; ++b) {
    for (int g = 0; g < kGridNodes; ++g) {
      for (int r = 0; r < kGridNodes; ++r) {
        uint8_t* entry = grid.data() + ((b * 17 + g) * 17 + r) * 3;
        entry[0] = level(b);
        entry[1] = level(g);
        entry[2] = level(r);
      }
    }
  }
  return grid;
}

// 768 little-endian 16-bit weights: red 0..255, green 256..511, blue 512..767.
inline std::vector<uint8_t> WeightTable(double red, double green, double blue) {
  std::vector<uint8_t> table(1536);
  const double coefficients[3] = {red, green, blue};
  for (int ch = 0; ch < 3; ++ch) {
    for (int i = 0; i < 256; ++i) {
      const auto w = static_cast<uint16_t>(std::floor(coefficients[ch] * 256 * i));
      table[(ch * 256 + i) * 2] = static_cast<uint8_t>(w & 0xFF);
      table[(ch * 256 + i) * 2 + 1] = static_cast<uint8_t>(w >> 8);
    }
  }
  return table;
}

inline uint8_t ClampByte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

// First table of a pair: index U x 256 + V, the channel's offset from Y as Cb/Cr weights of (U-128, V-128).
inline std::vector<uint8_t> OffsetTable(double uWeight, double vWeight) {
  std::vector<uint8_t> table(65536);
  for (int u = 0; u < 256; ++u) {
    for (int v = 0; v < 256; ++v) {
      const double offset = uWeight * (u - 128) + vWeight * (v - 128);
      table[u * 256 + v] = ClampByte(127 + std::round(offset / 2));
    }
  }
  return table;
}

// Second table of a pair: index Y x 256 + t.
inline std::vector<uint8_t> LevelTable(int shift) {
  std::vector<uint8_t> table(65536);
  for (int y = 0; y < 256; ++y) {
    for (int t = 0; t < 256; ++t) {
      table[y * 256 + t] = ClampByte(y + 2.0 * (t - 127) + shift);
    }
  }
  return table;
}

// The six tables of a set in id order: blue pair, green pair, red pair.
inline std::array<std::vector<uint8_t>, 6> TableSet(int greenShift) {
  return {OffsetTable(1.772, 0), LevelTable(0), OffsetTable(-0.344136, -0.714136), LevelTable(greenShift),
          OffsetTable(0, 1.402), LevelTable(0)};
}

}  // namespace qx::data
