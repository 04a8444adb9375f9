// The line-sharpness row filter: a recursive blend down the rows and a symmetric 11-tap filter along each
// row form a smoothed image, and every sample is pushed away from its smoothed value. Integer fixed point.
#pragma once

#include <cstdint>

#include "imaging/band_layout.h"
#include "imaging/imaging_types.h"

namespace qx {

class CShortMam {
 public:
  // Fills the recursion and boost tables (below / zero / above the centre index 255) and the taps. 1.
  int SetParams(const ShortMamParams& params);
  // Filters the band in place, from the top row down with `topDown` set, else from the bottom row up.
  // 1 done; 0 when the band is missing, invalid, 6 pixels wide or less or has no rows, when the line
  // buffers cannot be had, or when a difference index falls outside the tables (rows done keep their
  // new values).
  int ProcessBand(QXDBandImageParams* band, bool topDown);
  // SetParams, then ProcessBand.
  int DoShortMam(QXDBandImageParams* band, const ShortMamParams& params, bool topDown);

 private:
  static constexpr int kTableSize = 511;
  struct ChannelLines;

  // True when the tables and taps cannot drive a difference outside the tables: the channels can then be
  // filtered apart on threads of their own.
  bool StaysInRange() const;
  // Row by row, the three channels together, stopping where an index leaves the tables.
  int ProcessInterleaved(const BandLayout& layout, bool topDown, ChannelLines* lines);
  // One thread per channel; false (band untouched) when the planes cannot be had.
  bool ProcessChannelsApart(const BandLayout& layout, bool topDown, ChannelLines* lines);

  int32_t recursion_[3][kTableSize] = {};
  int32_t boost_[3][kTableSize] = {};
  int32_t taps_[3][6] = {};
};

}  // namespace qx
