// How the search lists a dual-deck unit: one device, three printers (the unit, deck 1, deck 2) at
// logical slots 0, 32 and 64 above the device's slot.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

// A deck without media: its byte of the unit's media code, and its code as a record holds it.
inline constexpr uint8_t kNoMediaByte = 0xFF;
inline constexpr uint16_t kNoMedia = 0xFFFF;

// The unit ids of the dual-deck printers of the 23 family.
bool IsDualDeckPrinterID(int16_t printerID);
// The unit's record as its three records: the unit (usbNo, id, low media byte), deck 1 (usbNo + 32,
// id + 2, low byte) and deck 2 (usbNo + 64, id + 1, high byte); a media byte 0xFF is 0xFFFF. False,
// with nothing written, for another printer id.
bool ExpandDualDeckIDInfo(const QXDIDinfo& record, QXDIDinfo out[3]);

QX_PRINTCTL_END
