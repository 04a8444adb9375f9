// The wait of a model-16 job of the second build for its printer job number to come first.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

inline constexpr uint32_t kJobNoFirstPollPeriod = 200;
inline constexpr uint32_t kJobNoFirstTimeout = 30000;

// While `jobNo` stands in the printer's second job-number slot and the first slot is taken, reads
// the first slot every 200 ms until it holds `jobNo`: true then, false after 30 000 ms. True at once
// in every other case, a missing argument, a job number of none (-1) and slots that cannot be read
// among them.
bool WaitJobNoFirst(const QXDIDinfo* idInfo, const int32_t* jobNo);

QX_PRINTCTL_END
