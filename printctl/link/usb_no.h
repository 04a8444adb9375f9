// The printer slot that indexes every per-printer table of the shared section.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

constexpr bool IsUsbNo(int32_t usbNo) { return usbNo >= 0 && usbNo < kPrinterSlots; }
// The highest slot, as the exports' refusals name it.
inline constexpr int16_t kMaxUsbPrinterNo = kPrinterSlots - 1;

QX_PRINTCTL_END
