// Turning the effect's double-precision results into integers without undefined conversions: NaN
// becomes 0 and values beyond the target range are clamped before the conversion.
#pragma once

#include <cstdint>

namespace qx {

// Clamped to 0..65535, then truncated.
inline uint16_t ClampToLevel(double value) {
  if (value > 65535.0) return 65535;
  if (value > 0.0) return static_cast<uint16_t>(value);
  return 0;  // negative or NaN
}

// Truncated toward zero, clamped to the 32-bit range.
inline int32_t TruncToInt32(double value) {
  if (value != value) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace qx
