// What the second build adds to the older series' job tables: the two-slot registration of its second
// send-image-print function, and a read of the job-number slots.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

// The job number in slot 1 or 2 (`which`) of the printer's job-number slots, read without the lock;
// -1 for another selector or a usbNo outside 0..31.
int32_t GetJobNo(int32_t usbNo, int32_t which);
// Registers a job in the first two job-information slots of the printer only: the first slot when
// free (job number 0), else the second (the first's number + 1), refused while the second or the
// third slot is taken or either job uses two frames or more.
bool RegistJobInfo2(const QXDIDinfo& idInfo, int32_t& jobNo, int32_t usedFrameNum);

QX_PRINTCTL_END
