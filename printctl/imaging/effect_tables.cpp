/*
 * Reshapes the effect's three per-channel input tables and uses them to widen a 24-bit band into
 * 16-bit samples. The contrast and gamma steps both rescale a table from its own entry 0, so the
 * order in which they run changes the result.
 */
#include "imaging/effect_tables.h"

#include <algorithm>
#include <cstring>

#include "imaging/band_layout.h"
#include "imaging/effect_levels.h"
#include "imaging/parallel_rows.h"

namespace qx {

int ApplyEffectTable(const QXDBandImageParams* band24, QXDBandImageParams* band16, const EffectParams* params) {
  BandLayout from;
  BandLayout to;
  if (params == nullptr || GetBandLayout(band24, 3, &from) != BandStatus::Ok ||
      GetBandLayout(band16, 6, &to) != BandStatus::Ok || to.width < from.width || to.height < from.height) {
    return 0;
  }
  // Each call writes only its own destination rows, and bytes past the source width in a row stay
  // untouched.
  ParallelRows(from.height, from.width, [&](int32_t begin, int32_t end) {
    for (int32_t row = begin; row < end; ++row) {
      const uint8_t* in = from.MemoryRow(row);
      uint8_t* out = to.MemoryRow(row);
      for (int32_t x = 0; x < from.width; ++x, in += 3, out += 6) {
        const uint16_t samples[3] = {params->inputTables[0][in[0]], params->inputTables[1][in[1]],
                                     params->inputTables[2][in[2]]};
        // Stored in native byte order, channel 0 first, six bytes per pixel.
        std::memcpy(out, samples, sizeof samples);
      }
    }
  });
  return 1;
}

void AdjustEffectContrast(EffectParams* params, const int16_t contrast[3]) {
  if (params == nullptr || contrast == nullptr) {
    return;
  }
  for (int c = 0; c < 3; ++c) {
    uint16_t* table = params->inputTables[c];
    const int a = table[0];
    const int r = a - table[255];
    if (contrast[c] == 0 || r == 0) {
      continue;  // r == 0: the stretch has no pivot span to scale by
    }
    // Entry 0 stays fixed while entry 255 moves by minus 20 times the contrast value: r = 1000
    // with contrast 5 gives q = 1.1, and entry 255 drops by 100.
    const double q = static_cast<double>(r + 20 * contrast[c]) / r;
    uint16_t stretched[256];
    for (int j = 0; j < 256; ++j) {
      stretched[j] = ClampToLevel(a - q * (a - table[j]) + 0.5);
    }
    std::memcpy(table, stretched, sizeof stretched);
  }
}

void ApplyEffectGammaTable(EffectParams* params, const uint16_t* gammaTable) {
  if (params == nullptr || gammaTable == nullptr) {
    return;
  }
  for (int c = 0; c < 3; ++c) {
    uint16_t* table = params->inputTables[c];
    const uint16_t* curve = gammaTable + 256 * (2 - c);  // the gamma table is red, green, blue
    // Captured before the loop because j = 0 overwrites it; a curve value of 1000 with top 8190
    // gives 2000.
    const double top = table[0];
    for (int j = 0; j < 256; ++j) {
      table[j] = ClampToLevel(std::min<int>(curve[j], 4095) * top / 4095 + 0.5);
    }
  }
}

}  // namespace qx
