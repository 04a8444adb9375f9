// Rearranging a 24-bit band's pixels into another layout.
#pragma once

#include "imaging/imaging_types.h"

namespace qx {

// Repacks the band as rows of red, green, blue pixels back to back, the top row first, in a new block.
// The out record gets the block, the band's bounds and the width in pixels as its stride; a block it held
// before is freed. 0 when a record is missing, the band is invalid or empty, or the block cannot be had.
int ConvertFromFrame2Dot(const QXDBandImageParams* band, QXDBandImageParams* out);

// Turns the image a quarter turn counter-clockwise into `to`: source pixel (column c, row r) goes to
// column r, row (to's height - 1 - c). `to` must be as wide as the source is high and as high as the
// source is wide; 0 when it is not or either band is invalid. The mode is not consulted.
int CopyBandImageTransposed(const QXDBandImageParams* band, QXDBandImageParams* to, int mode);

}  // namespace qx
