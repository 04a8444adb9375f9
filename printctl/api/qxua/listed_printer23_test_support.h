// The printer the tests of QXUASendImagePrint's road to the model engines print on, in either build.
#pragma once

#include "profile/build_profile.h"

namespace qx::testing {

// A printer of the 23 family's engine that the build's search lists: the second build's lists only
// the R85 line.
inline constexpr int kListedPrinter23 = printctl::BuildProfile::kIsSecond ? 35 : 2100;

}  // namespace qx::testing
