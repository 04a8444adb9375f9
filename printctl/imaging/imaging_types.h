/* Types shared by the imaging kernels and the engines. The band record QXDBandImageParams and its QXRect
 * are public records of both printer-control builds, defined once in qx_types.h. */
#ifndef QX_IMAGING_TYPES_H
#define QX_IMAGING_TYPES_H

#include <stddef.h>
#include <stdint.h>

#include "qx_types.h"

#ifdef __cplusplus

#include <array>

namespace qx {

// 3 x 256 byte table in red, green, blue order: a pixel's red byte is looked up at its value, green at
// 256 + value, blue at 512 + value.
inline constexpr size_t kLUTSize = 768;

// The 17 x 17 x 17 colour grid: entry (b x 17 + g) x 17 + r holds the output blue, green and red of the
// node with red index r, green index g, blue index b; node n stands for the channel value 16 x n.
inline constexpr int kColorTable3DNodes = 17;
inline constexpr size_t kColorTable3DSize = 17 * 17 * 17 * 3;  // 14,739 bytes, no header
using ColorTable3D = std::array<uint8_t, kColorTable3DSize>;

// A raw 16-bit matte image file beside the library.
struct MatteSpec {
  const char* fileName;
  int16_t width;
  int16_t height;
};

// A size in pixels as the engines pass it.
struct QXImageSize {
  int16_t width;
  int16_t height;
};

// The 12-bit gamma stage's tables and leading-row offset; table 0 serves the blue byte, 1 green, 2 red.
struct WMAMGammaParams {
  uint16_t gammaTable[3][256];
  double startOffset;
  double darknessFactor;
  double decayFactor;
};

// Factor by window mean and the column window for the gamma tables' darkness adjustment.
struct WMAMAdjustParams {
  double factor[256];
  int32_t startColumn;
  int32_t endColumn;
  int32_t rowsPerGroup;
};

// The line-sharpness row filter's parameters, in order.
struct ShortMamParams {
  int32_t recursionAbove;  // weight out of 256 when the previous smoothed value is above the sample
  int32_t recursionZero;
  int32_t recursionBelow;
  int32_t boostAbove;  // weight out of 96 when the smoothed value is above the sample
  int32_t boostZero;
  int32_t boostBelow;
  int32_t taps[6];  // centre weight (applied twice), then the neighbours 1 to 5 pixels away
};
static_assert(sizeof(ShortMamParams) == 48);

}  // namespace qx

#endif /* __cplusplus */

#endif /* QX_IMAGING_TYPES_H */
