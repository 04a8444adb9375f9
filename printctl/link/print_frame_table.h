// The two image memories ("print frames") of each printer of the older series.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Selector of both frames.
inline constexpr int32_t kPrintFrameBoth = 100;

// Without locking. `which` 1 or 2: that frame's flag as stored; kPrintFrameBoth: 1 when both are set.
// Any other selector gives 0; a usbNo outside 0..31 gives 1.
int32_t IsPrintFrameBusy(int32_t usbNo, int32_t which);
// Which frames a print-out used, from the memory-status bytes read before and after it:
// 1 or 2 for one frame, kPrintFrameBoth for both.
int32_t GetPrintFrameKind(uint8_t before, uint8_t after);
bool SetPrintFrameBusy(int32_t usbNo, int32_t which, int32_t value);
void ResetPrintFrames();

QX_PRINTCTL_END
