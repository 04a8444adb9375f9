#include "tool/adjustment_targets.h"

namespace qx::tool {

namespace {

// Row n belongs to choice n; row 0 stands for no choice.
constexpr double kTargets[11][3] = {
    {4.0, 1.0, 4.0},  {4.0, 0.25, 4.0}, {4.0, 0.0, 4.0}, {4.0, -0.25, 4.0}, {4.0, -0.5, 4.0}, {4.0, -0.75, 4.0},
    {4.0, 2.75, 4.0}, {4.0, 2.5, 4.0},  {4.0, 2.25, 4.0}, {4.0, 2.0, 4.0},  {4.0, 1.75, 4.0},
};

}  // namespace

void GetTargetValues(int32_t checkedId, double* target1, double* target2, double* target3) {
  const int32_t row = checkedId >= kFirstChoiceId && checkedId <= kLastChoiceId ? checkedId - (kFirstChoiceId - 1) : 0;
  *target1 = kTargets[row][0];
  *target2 = kTargets[row][1];
  *target3 = kTargets[row][2];
}

}  // namespace qx::tool
