#include "tool/adjustment_calc.h"

#include <algorithm>
#include <cmath>

namespace qx::tool {

bool CalcNewValue(int32_t currentValue, double difference, double step, int32_t* newValue) {
  *newValue = currentValue;
  // A step of 0 or a difference that is not finite leaves every magnitude equal, and a tie never ends
  // the search.
  if (!std::isfinite(step) || !(step > 0.0) || !std::isfinite(difference)) return false;
  const double d = difference;
  // Each product and each sum is rounded to a double before it is compared (no contraction): the
  // tie cases depend on it.
  auto remaining = [d, step](int32_t n) {
    const double moved = static_cast<double>(n) * step;
    return d < 0.0 ? d + moved : d - moved;
  };
  int32_t steps = 0;
  if (d != 0.0) {
    steps = kMaxSteps;
    for (int32_t n = 1; n <= kMaxSteps; ++n) {
      if (std::fabs(remaining(n)) > std::fabs(remaining(n - 1))) {
        steps = n - 1;
        break;
      }
    }
    if (d > 0.0) steps = -steps;
  }
  const int64_t value = static_cast<int64_t>(currentValue) + steps;
  *newValue = static_cast<int32_t>(std::clamp<int64_t>(value, kMinPositionValue, kMaxPositionValue));
  return true;
}

}  // namespace qx::tool
