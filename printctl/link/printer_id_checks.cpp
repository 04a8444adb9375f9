/*
 * Compares a connected printer's reported id with the id in a QXDIDinfo. CheckIdInfo accepts any
 * id of the device's family, while CheckIdInfo462 first narrows the device id to its exact variant
 * and then needs an exact match.
 */
#include "link/printer_id_checks.h"

#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// The family comes from the device and the tested id from the caller. Example: device 2140 accepts
// 36 or 2142. A family not listed here matches only its own id.
bool BelongsToFamily(int32_t familyID, int32_t printerID) {
  switch (familyID) {
    case 2100:
      return InRange(printerID, 31, 34) || InRange(printerID, 2100, 2103) || InRange(printerID, 2120, 2123) ||
             InRange(printerID, 2130, 2133);
    case 2140:
      return InRange(printerID, 35, 38) || InRange(printerID, 2140, 2143);
    case 2300:
      return printerID == 44 || printerID == 2300;
    default:
      return printerID == familyID;
  }
}

}  // namespace

bool CheckIdInfo(CUSBPrinterCtrlBaseMtx* controller, const QXDIDinfo* info) {
  if (controller == nullptr || info == nullptr) return false;
  QXDIDinfo device = {};
  if (!controller->GetPrinterID(&device)) return false;
  return BelongsToFamily(device.printerID, info->printerID);
}

bool CheckIdInfo462(CUSBPrinterCtrl4k* controller, const QXDIDinfo* info) {
  if (controller == nullptr || info == nullptr) return false;
  QXDIDinfo device = {};
  if (!controller->GetPrinterID(&device)) return false;
  int16_t exact = device.printerID;
  // Variants are told apart by the kind code's low byte, and code-identified series by the printer
  // code value. Any failed read returns false.
  if (HasPrinterVariants(device.printerID)) {
    int16_t kindCode = 0;
    if (!controller->GetPrinterKindCode(&kindCode)) return false;
    exact = GetVariantPrinterID(device.printerID, static_cast<char>(kindCode & 0xFF));
  } else if (IsIdentifiedByCode(GetSeriesID(device.printerID))) {
    int16_t code = 0;
    if (!controller->GetPrinterValue(CUSBPrinterCtrl4k::kPrinterCodeIndex, &code)) return false;
    exact = GetVariantPrinterIDFromCode(static_cast<uint16_t>(code));
  }
  // A resolved id of 0 never matches, even when info->printerID is 0.
  return exact != 0 && exact == info->printerID;
}

QX_PRINTCTL_END
