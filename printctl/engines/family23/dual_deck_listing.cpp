/*
 * Turns the search's single record of a dual-deck unit into three listed records: the unit itself,
 * deck 1 and deck 2. Each copy moves by its own slot offset and printer-id offset, and takes one
 * byte of the unit's 16-bit media code. The expansion applies only to ids found in the build
 * profile's list of dual-deck printer ids.
 */
#include "engines/family23/dual_deck_listing.h"

#include <algorithm>
#include <span>

QX_PRINTCTL_BEGIN

namespace {

constexpr std::span<const int16_t> kDualDeckPrinterIDs = BuildProfile::kDualDeckPrinterIDs;

QXDIDinfo ListedRecord(const QXDIDinfo& unit, int32_t slotOffset, int32_t idOffset, uint8_t media) {
  QXDIDinfo listed = unit;
  listed.usbNo = static_cast<int16_t>(unit.usbNo + slotOffset);
  listed.printerID = static_cast<int16_t>(unit.printerID + idOffset);
  // A byte of 0xFF widens to 0xFFFF. For example, unit media 0xFF12 gives the unit and deck 1 the
  // value 0x12, and deck 2 the value 0xFFFF.
  listed.mediaType = media == kNoMediaByte ? kNoMedia : media;
  return listed;
}

}  // namespace

bool IsDualDeckPrinterID(int16_t printerID) {
  return std::find(kDualDeckPrinterIDs.begin(), kDualDeckPrinterIDs.end(), printerID) != kDualDeckPrinterIDs.end();
}

bool ExpandDualDeckIDInfo(const QXDIDinfo& record, QXDIDinfo out[3]) {
  if (out == nullptr || !IsDualDeckPrinterID(record.printerID)) return false;
  const auto low = static_cast<uint8_t>(record.mediaType & 0xFF);
  const auto high = static_cast<uint8_t>(record.mediaType >> 8);
  const QXDIDinfo unit = record;  // `out` may be the caller's array that holds `record`
  out[0] = ListedRecord(unit, 0, 0, low);
  out[1] = ListedRecord(unit, kPrinterSlots, 2, low);
  out[2] = ListedRecord(unit, 2 * kPrinterSlots, 1, high);
  return true;
}

QX_PRINTCTL_END
