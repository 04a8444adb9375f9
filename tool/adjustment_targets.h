// The three items' targets of each pattern choice.
#pragma once

#include <cstdint>

namespace qx::tool {

// The choice buttons: choice n (1..10) is button 1012 + n.
inline constexpr int32_t kFirstChoiceId = 1013;
inline constexpr int32_t kLastChoiceId = 1022;

// The row of the checked choice button `checkedId` (row 0 when it is no choice button).
void GetTargetValues(int32_t checkedId, double* target1, double* target2, double* target3);

}  // namespace qx::tool
