// Scaling a 24-bit band by a percentage into another band (usually a white canvas made by the caller).
// Rows of both bands are counted from the last row in memory, so both should use the same row order.
#pragma once

#include <cstdint>

#include "imaging/imaging_types.h"

namespace qx {

// 0 when the percent is 0 or negative or either band is invalid; otherwise EnlargeImage above 100 % and
// ReduceImage for 1..100 %.
int ScaleImage(const QXDBandImageParams* band, QXDBandImageParams* to, int16_t percent);
// Bilinear enlargement; 1, or 0 for invalid bands or percent.
int EnlargeImage(const QXDBandImageParams* band, QXDBandImageParams* to, int percent);
// Area-average reduction; 1, or 0 for invalid bands or percent.
int ReduceImage(const QXDBandImageParams* band, QXDBandImageParams* to, int percent);

}  // namespace qx
