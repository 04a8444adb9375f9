// Job numbers of the older series' print jobs: two slots per printer.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

inline constexpr int32_t JOBNO_ALL = 100;

// Without locking. `which` 1 or 2: that slot is taken; JOBNO_ALL: both are. Any other selector, or a
// usbNo outside 0..31, counts as used.
bool isJobNoUsed(int32_t usbNo, int32_t which);
// Not shareable: only when both slots are free, and the job gets 0. Shareable: the job gets the
// number after the one in use, so two jobs share the printer.
bool AllocJobNo(int32_t usbNo, int32_t& jobNo, bool shareable);
bool FreeJobNo(int32_t usbNo, int32_t jobNo);
// Frees the printer's numbers whose processes ended without freeing them; the getters above do too.
void FreeEndedJobNos(int32_t usbNo);
void ResetJobNos();

QX_PRINTCTL_END
