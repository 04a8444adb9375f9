// The parameter block of the 12-bit path: gamma tables and their darkness adjustment, the WMAM filter's
// coefficients, the sharpness level and the directional sharpening that goes with it.
#pragma once

#include <cstdint>

#include "imaging/apt_m_params.h"
#include "imaging/imaging_types.h"
#include "data/modules/wmam_preset_table.h"

namespace qx {

struct WMAMParams {
  WMAMGammaParams gamma;  // tables 0 blue, 1 green, 2 red, and the leading-row offset
  WMAMAdjustParams adjust;
  WMamSection wmam;
  int16_t level;
  AptMParams aptm;
};

}  // namespace qx
