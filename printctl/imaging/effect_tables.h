// Preparing and applying the effect's input tables.
#pragma once

#include <cstdint>

#include "imaging/effect_params.h"
#include "imaging/imaging_types.h"

namespace qx {

// Converts a 24-bit band into a 16-bit band of the same size through the input tables. Both bands are
// walked in memory order, so they must share the row-order sign. 1 done; 0, writing nothing, when either
// band is missing, empty or has a stride too short for its width, or the block is null.
int ApplyEffectTable(const QXDBandImageParams* band24, QXDBandImageParams* band16, const EffectParams* params);

// Stretches each channel with a non-zero contrast value about its entry 0. A channel whose entries 0 and
// 255 are equal is left unchanged (the stretch divides by their difference).
void AdjustEffectContrast(EffectParams* params, const int16_t contrast[3]);

// Replaces each input table by the gamma curve (3 x 256 in red, green, blue order, 12-bit levels) scaled
// to the table's own entry 0.
void ApplyEffectGammaTable(EffectParams* params, const uint16_t* gammaTable);

}  // namespace qx
