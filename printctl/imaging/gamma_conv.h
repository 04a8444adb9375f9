// The first stage of the 12-bit path: a 24-bit band through three 256-entry tables into a 16-bit band of
// 12-bit levels, with an offset on the leading rows that fades faster for darker rows.
#pragma once

#include <cstdint>

#include "imaging/imaging_types.h"

namespace qx {

class CGammaConv {
 public:
  CGammaConv() = default;
  virtual ~CGammaConv() = default;

  // Takes the three tables and the start offset, darkness factor and decay factor. Always 1.
  int SetTables(const WMAMGammaParams& params);
  // Pulls the tables of `tables` toward their last entry by the adjustment factor of the darkest column
  // window mean. 1 when adjusted or nothing to do, 0 (tables unchanged) when the window or the band's
  // bounds do not fit (the band must have bounds {0, 0, width, height}) or the band is invalid.
  int AdjustTables(WMAMGammaParams* tables, const WMAMAdjustParams& adjust, const QXDBandImageParams* band,
                   int32_t width, int32_t height, bool topDown);
  // Converts `band` into `band16` (the same size, 6 bytes a pixel). 1 done; 0, writing nothing, for an
  // empty or invalid source, a destination of another size or invalid, or a width argument of 0 or less
  // while the leading-row offset is on (the darkness mean divides by it). The height argument is not used.
  int Convert(const QXDBandImageParams* band, QXDBandImageParams* band16, int32_t width, int32_t height, bool topDown);

  // The window mean index the last AdjustTables found (-1 before any).
  int LastAdjustIndex() const { return adjustIndex_; }

 private:
  uint16_t table_[3][256] = {};
  double startOffset_ = 0;
  double darknessFactor_ = 0;
  double decayFactor_ = 0;
  double offset_ = 0;  // the current leading-row offset of a conversion
  int adjustIndex_ = -1;
};

}  // namespace qx
