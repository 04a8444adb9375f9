// The conversion of an item's difference from its reference into whole adjustment steps.
#pragma once

#include <cstdint>

namespace qx::tool {

inline constexpr int32_t kMinPositionValue = -128;
inline constexpr int32_t kMaxPositionValue = 127;
// No count of steps beyond this can matter: it crosses the whole range of an item.
inline constexpr int32_t kMaxSteps = kMaxPositionValue - kMinPositionValue;

// `newValue` = `currentValue` plus the whole number of steps of `step` that brings `difference`
// closest to 0 (a tie goes to the larger count), clamped to an item's range. False, with `newValue`
// the current value, when `step` is not a positive finite number or `difference` is not finite.
bool CalcNewValue(int32_t currentValue, double difference, double step, int32_t* newValue);

}  // namespace qx::tool
