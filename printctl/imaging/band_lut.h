// Applying a 3 x 256 byte table (red, green, blue order) to a 24-bit band in place.
#pragma once

#include <cstdint>

#include "imaging/imaging_types.h"

namespace qx {

// Every pixel's blue byte becomes table[512 + blue], green table[256 + green], red table[red].
// 1, or 0 when the table is missing or the band is empty or invalid.
int ApplyBandLUT(QXDBandImageParams* band, const uint8_t* table);

}  // namespace qx
