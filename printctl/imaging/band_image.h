// Allocating, copying and freeing band images. Pixel blocks are byte arrays (new[]), freed by
// DeleteBandImage or by whoever takes them over with delete[].
#pragma once

#include <cstdint>

#include "imaging/imaging_types.h"

namespace qx {

// A white 24-bit band of the rectangle: stride 3 x width, negative when sign < 0. 1, or 0 when the
// rectangle is empty, too large or cannot be allocated (the record is then left as it was).
int CreateBandImage(QXDBandImageParams* out, const QXRect& rect, int sign);
// The same for 16-bit samples (stride 6 x width); the pixels are not initialised.
int CreateBandImage16(QXDBandImageParams* out, const QXRect& rect, int sign);
// CreateBandImage16 with a block of the reuse cache (imaging/band_buffer_cache.h), for a job's band: a
// stream of jobs of one size then reuses one block.
int CreateReusedBandImage16(QXDBandImageParams* out, const QXRect& rect, int sign);
// Frees the pixels (a block of the reuse cache goes back to it) and clears the pointer.
void DeleteBandImage(QXDBandImageParams* band);

// The record and its whole pixel block (|rowBytes| x height bytes) in a new block. 0 when the band is not
// a valid 24-bit band or the copy cannot be allocated.
int CreateCopy(QXDBandImageParams* out, const QXDBandImageParams* band);
// A white canvas {0, 0, width, height} (rows of 3 x width bytes rounded up to 4, in the band's row order)
// with the part of the band that lies on it copied to the same coordinates. 0 when the band is missing or
// invalid, the size is empty or too large, or the canvas cannot be allocated.
int CreateCopyPaperSize(QXDBandImageParams* out, const QXDBandImageParams* band, int32_t width, int32_t height);
// Copies the intersection of the two bands' bounds from `from` into `to` at the same coordinates. False
// only when either band is invalid.
bool CopyBandImageRect(QXDBandImageParams* to, const QXDBandImageParams* from);

// A byte block for pixels; null when it cannot be allocated.
uint8_t* AllocateBandPixels(size_t bytes);

}  // namespace qx
