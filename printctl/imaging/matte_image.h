// Raw 16-bit matte images beside the library.
#pragma once

#include "imaging/imaging_types.h"

namespace qx {

// Reads the matte file of `matte` from the library's folder into a new block and describes it in `out`:
// bounds {0, 0, requested width, requested height}, stride -2 x the matte width (top row first). The caller
// frees the block (DeleteBandImage). 0 ok, 1 file error, 2 requested size larger than the matte (or not
// a size at all), 3 out of memory.
int LoadMatteImage(const MatteSpec& matte, const QXImageSize& requested, QXDBandImageParams* out);

}  // namespace qx
