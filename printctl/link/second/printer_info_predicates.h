// What the second build's print checks ask of what the search learned of a printer: whether it
// takes a multipanel page or a matte over-coat. A record that cannot be read counts as unread.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "link/qxddat.h"

QX_PRINTCTL_BEGIN

// Result codes of a matte over-coat the printer cannot give: none at all, or not on its media.
inline constexpr int32_t kErrorMatteNotSupported = 301;
inline constexpr int32_t kErrorMatteMediaNotSupported = 302;

constexpr bool IsBit7Set(uint32_t value) { return (value & 0x80) != 0; }
// A media byte of 128 to 143: the printer has not said which media it holds.
constexpr bool IsPrinterInfoUnset(int16_t mediaType) { return static_cast<int8_t>(mediaType & 0xFF) < -112; }

// The printer information of the slot, its initial value when it cannot be read.
PrinterInfo PrinterInfoOf(int32_t usbNo);
bool CanPrint_MultiPanel(int32_t usbNo);
// True with 0 in `error`, or false with 301 or 302.
bool CanPrint_MatteOP(int32_t usbNo, int32_t* error);

QX_PRINTCTL_END
