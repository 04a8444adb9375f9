// Reading an effect parameter file into a parameter block.
#pragma once

#include <cstdint>

#include "imaging/effect_params.h"

namespace qx {

// 0 read; 1 path or block is null; 3 path empty or the file cannot be opened; 4 format error (a header
// line missing, fewer than 2730 data lines, a line without a field or a required column, J[0] or J[1]
// below 1). Blocks already filled keep what was read.
int ReadEffectParameterCsv(const char* path, EffectParams* params);

// Stores the value when it lies in 0..65535 and returns true; stores 65535 above and 0 below, false.
bool ToUShortChecked(int value, uint16_t* out);

}  // namespace qx
