// What the tests of the binary engines (models 2600 and 52) hand a print: its records with every
// effect left to the printer, and a caller's band whose pixels tell where each one came from.
#pragma once

#include <cstdint>
#include <vector>

#include "profile/build_exports.h"

namespace qx::testing {

inline QXAPrinterParams BinaryParams(int16_t width, int16_t height) {
  QXAPrinterParams p{};
  p.ver = 214;
  p.printPixel[0] = width;
  p.printPixel[1] = height;
  p.printCount = 1;
  return p;
}

// A template, so that a build whose effect record lacks these fields compiles the header too.
template <class Effect = QXAImageEffectParams>
Effect BinaryEffect() {
  Effect e{};
  e.ver = 106;
  for (int16_t* field : {&e.ColorTabel, &e.DLLColorTabel, &e.ContrastTabel, &e.sharpness0, &e.sharpness1, &e.gamma,
                         &e.printMode, &e.linesharpness, &e.overcoatMode, &e.backOverCoat, &e.sharpnessH,
                         &e.sharpnessV, &e.lut, &e.autoContrast}) {
    *field = -1;
  }
  return e;
}

// A caller's band of blue-green-red pixels, bottom row first in memory; pixel (x, y) from the top is
// (x, y, x + y + seed) in red, green, blue.
struct BinaryBand {
  BinaryBand(int32_t w, int32_t h, uint8_t seed = 0)
      : pixels(static_cast<size_t>(w) * h * 3), band{nullptr, w * 3, {0, 0, w, h}}, seed(seed) {
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = pixels.data() + static_cast<size_t>(h - 1 - y) * w * 3;
      for (int32_t x = 0; x < w; ++x) {
        row[x * 3 + 0] = static_cast<uint8_t>(x + y + seed);
        row[x * 3 + 1] = static_cast<uint8_t>(y);
        row[x * 3 + 2] = static_cast<uint8_t>(x);
      }
    }
    band.baseAddr = pixels.data();
  }
  // The R-G-B rows the printer must receive, top row first, each sample through `lut` when given.
  std::vector<uint8_t> Expected(const uint8_t* lut = nullptr) const {
    std::vector<uint8_t> out;
    const int32_t w = band.bounds.right, h = band.bounds.bottom;
    out.reserve(static_cast<size_t>(w) * h * 3);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t r = static_cast<uint8_t>(x), g = static_cast<uint8_t>(y),
                      b = static_cast<uint8_t>(x + y + seed);
        out.push_back(lut ? lut[r] : r);
        out.push_back(lut ? lut[256 + g] : g);
        out.push_back(lut ? lut[512 + b] : b);
      }
    }
    return out;
  }
  std::vector<uint8_t> pixels;
  QXDBandImageParams band;
  uint8_t seed;
};

}  // namespace qx::testing
