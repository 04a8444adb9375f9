// The parameter block of the directional sharpening and its direction patterns.
#pragma once

#include <cstdint>

namespace qx {

// One direction: where its neighbour lies and the two branches of its response curve.
struct AptMEntry {
  int16_t dx;  // columns, negative = left
  int16_t dy;  // rows, negative = the row above
  int16_t gainLow;
  int16_t thresholdLow;
  int16_t gainHigh;
  int16_t thresholdHigh;
};

// Entries in the order up-left, up, up-right, left, right, down-left, down, down-right.
struct AptMParams {
  AptMEntry entries[8];
  int32_t rampFlag;    // curves respond only inside the dead zone (smoothing presets)
  int32_t tenthsFlag;  // gains count in tenths
};
static_assert(sizeof(AptMParams) == 104);

inline constexpr int kAptMDirections = 8;

// Direction pattern types of SetAptMDirections.
inline constexpr int kAptMDistance1 = 0;
inline constexpr int kAptMDistance2 = 1;
inline constexpr int kAptMMixed = 2;

// Sets the eight (dx, dy) of the pattern: type 1 distance 2, type 2 mixed (two rows up, one down),
// any other type distance 1. Gains and thresholds are left as they are.
void SetAptMDirections(AptMParams* params, int type);

// Sets the eight directions to (-h, -v), (0, -v), (h, -v), (-h, 0), (h, 0), (-h, v), (0, v), (h, v).
void SetAptMDirectionOffsets(AptMParams* params, int16_t horizontal, int16_t up, int16_t down);

}  // namespace qx
