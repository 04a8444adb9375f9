// Scaling a 24-bit band to the size of another band: end-aligned bilinear interpolation for enlarging,
// area averages over rounded bounds for reducing. Positions are in hundredths of a source pixel. Rows are
// walked from each band's top row, so the two bands may store their rows in opposite orders.
#pragma once

#include "imaging/imaging_types.h"

namespace qx {

// ReduceBandImage when the destination is narrower or lower than the source, else EnlargeBandImage.
// The destination's pixels within its bounds are overwritten. False, with the destination untouched,
// when either band is missing, empty or invalid (GetBandLayout), or its sizes are too large for the
// positions and sums to be computed exactly.
bool ScaleBandImage(const QXDBandImageParams* source, QXDBandImageParams* destination);

// Bilinear: the first and last destination rows and columns fall exactly on the source's. A destination
// of one row or column (from a source of one) takes the source's first row or column.
bool EnlargeBandImage(const QXDBandImageParams* source, QXDBandImageParams* destination);

// Each destination pixel is the mean of the source area its rounded bounds cover, weighed by overlap and
// rounded to the nearest. Where a dimension grows so much that a destination pixel's bounds cover no
// source area, they are widened to the one hundredth at their start, or the source's last hundredth
// when they start at its end: the pixel takes the source pixel it starts in, or the last one.
bool ReduceBandImage(const QXDBandImageParams* source, QXDBandImageParams* destination);

}  // namespace qx
