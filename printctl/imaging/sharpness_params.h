// The sharpness presets of the older series' filter chain: directional sharpening and the row filter by
// line-sharpness level.
#pragma once

#include "imaging/apt_m_params.h"
#include "imaging/imaging_types.h"

namespace qx {

// Fills both blocks for a level 0..6: the three upper directions sharpen (gains in tenths), the others
// stay off. The printer series is not consulted. False, with both blocks unchanged, for other levels.
bool GetSharpnessParams(AptMParams* aptm, ShortMamParams* shortMam, int level, int seriesId);

}  // namespace qx
