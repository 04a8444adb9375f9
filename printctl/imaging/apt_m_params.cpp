/*
 * Fills the eight neighbour offsets of a parameter block, either from three distances or from a
 * pattern type, and leaves gains and thresholds untouched.
 */
#include "imaging/apt_m_params.h"

namespace qx {

void SetAptMDirectionOffsets(AptMParams* params, int16_t horizontal, int16_t up, int16_t down) {
  if (params == nullptr) return;
  const int16_t h = horizontal;
  // Only the three upper entries negate their row offset, so type 2 (up 2, down 1) reaches two
  // rows above but only one below.
  const int16_t offsets[kAptMDirections][2] = {
      {static_cast<int16_t>(-h), static_cast<int16_t>(-up)}, {0, static_cast<int16_t>(-up)},
      {h, static_cast<int16_t>(-up)},                          {static_cast<int16_t>(-h), 0},
      {h, 0},                                                  {static_cast<int16_t>(-h), down},
      {0, down},                                               {h, down}};
  for (int k = 0; k < kAptMDirections; ++k) {
    params->entries[k].dx = offsets[k][0];
    params->entries[k].dy = offsets[k][1];
  }
}

void SetAptMDirections(AptMParams* params, int type) {
  switch (type) {
    case kAptMDistance2: SetAptMDirectionOffsets(params, 1, 2, 2); break;
    case kAptMMixed: SetAptMDirectionOffsets(params, 1, 2, 1); break;
    default: SetAptMDirectionOffsets(params, 1, 1, 1); break;
  }
}

}  // namespace qx
