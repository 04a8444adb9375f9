// The second build's second spare block: nothing reads it, start-up and the reset clear it.
#pragma once

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Zeroes the block under its mutex, the library's seventh; skipped when the mutex is not obtained.
void ResetSpareBlockD();

QX_PRINTCTL_END
