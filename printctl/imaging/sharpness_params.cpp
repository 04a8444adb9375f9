/*
 * Turns a line-sharpness level 0..6 into the two filter parameter blocks. One row of a seven-entry
 * table supplies the shared threshold, the gain of the three upper directions and the row filter's
 * below-zero boost. Every other value is fixed. Invalid arguments return false before either block
 * is touched.
 */
#include "imaging/sharpness_params.h"

#include <cstring>
#include <iterator>

namespace qx {
namespace {

struct SharpnessLevel {
  int16_t threshold;
  int16_t upperGain;   // up-left, up and up-right, both branches
  int32_t boostBelow;  // row filter weight when the smoothed value is below the sample
};

constexpr SharpnessLevel kLevels[] = {
    {2, 10, 90}, {2, 15, 100}, {2, 30, 120}, {2, 40, 135}, {2, 50, 150}, {2, 70, 180}, {2, 90, 210},
};

constexpr ShortMamParams kShortMamBase = {200, 200, 168, 0, 0, 0, {469, 16, 8, 4, 2, 1}};

}  // namespace

bool GetSharpnessParams(AptMParams* aptm, ShortMamParams* shortMam, int level, int /*seriesId*/) {
  if (aptm == nullptr || shortMam == nullptr || level < 0 || level >= static_cast<int>(std::size(kLevels))) {
    return false;
  }
  const SharpnessLevel& row = kLevels[level];
  // Zeroing first leaves the gains of every direction past the third, and all unset fields, at
  // zero.
  std::memset(aptm, 0, sizeof *aptm);
  for (int k = 0; k < kAptMDirections; ++k) {
    AptMEntry& e = aptm->entries[k];
    e.thresholdLow = row.threshold;
    e.thresholdHigh = row.threshold;
    if (k <= 2) {
      e.gainLow = row.upperGain;
      e.gainHigh = row.upperGain;
    }
  }
  SetAptMDirections(aptm, kAptMDistance1);
  aptm->tenthsFlag = 1;
  aptm->rampFlag = 0;
  *shortMam = kShortMamBase;
  // The row filter block is copied whole from the base, then only this field follows the level.
  shortMam->boostBelow = row.boostBelow;
  return true;
}

}  // namespace qx
