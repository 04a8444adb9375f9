// The printer slot that indexes every per-printer table of the shared section.
#pragma once

#include <cstdint>

#include "build_profile.h"

QX_PRINTCTL_BEGIN

constexpr bool IsUsbNo(int32_t usbNo) { return usbNo >= 0 && usbNo < kPrinterSlots; }

QX_PRINTCTL_END
