// Waiting for the job ahead of a job in the older series' shared JobInfo table.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

inline constexpr uint32_t kBeforeJobPollPeriod = 100;

// True once the job ahead of jobNo on the printer of `idInfo` has reached `minimumStatus`; false
// when `timeOut` ms passed first, or for a missing argument.
bool WaitBeforeJob(const QXDIDinfo* idInfo, const int32_t* jobNo, const int32_t* minimumStatus,
                   const uint32_t* timeOut);

QX_PRINTCTL_END
