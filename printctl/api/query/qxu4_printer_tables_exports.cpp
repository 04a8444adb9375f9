// What a 4k printer keeps for its owner: its printer number and its contrast tables.
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "link/qxddat.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

}  // namespace

// Stores the caller's printer number on a 4k printer.
QX_API int32_t QX_CALL QXU4SetPrinterNumber(const QX4PrinterNumber* pNumber, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  // The record must name a device slot below kPrinterSlots, so a dual-deck unit's deck, whose
  // usbNo lies kPrinterSlots or more above its device, is refused here.
  if (pNumber == nullptr || pIDInfo == nullptr || pIDInfo->usbNo >= kPrinterSlots) return Error_FuncParamError;
  // The route names no engine series, so the engine handler is empty and only the 4k controller
  // serves this.
  return RouteQuery(query_routes::kSetPrinterNumber, *pIDInfo, {}, [&](CUSBPrinterCtrl4k& controller) {
    return CommandResult(controller, controller.SetPrinterNumber(pNumber));
  });
}

// Reads back the number the setter stores, with the same slot bound.
QX_API int32_t QX_CALL QXU4GetPrinterNumber(QX4PrinterNumber* pNumber, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  if (pNumber == nullptr || pIDInfo == nullptr || pIDInfo->usbNo >= kPrinterSlots) return Error_FuncParamError;
  // Controller-only, like the setter.
  return RouteQuery(query_routes::kGetPrinterNumber, *pIDInfo, {}, [&](CUSBPrinterCtrl4k& controller) {
    return CommandResult(controller, controller.GetPrinterNumber(pNumber));
  });
}

// The table is raw bytes; its length is whatever SetContrastTable takes from the pointer.
QX_API int32_t QX_CALL QXU4SetContrastTable(const uint8_t* pTable, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  if (pTable == nullptr || pIDInfo == nullptr || pIDInfo->usbNo >= kPrinterSlots) return Error_FuncParamError;
  // kSetContrastTable routes only controller series 5, 6 and 8 and sets familyIdentity, unlike the
  // printer-number routes.
  return RouteQuery(query_routes::kSetContrastTable, *pIDInfo, {}, [&](CUSBPrinterCtrl4k& controller) {
    return CommandResult(controller, controller.SetContrastTable(pTable));
  });
}

// The caller's buffer must hold the whole table GetContrastTable writes.
QX_API int32_t QX_CALL QXU4GetContrastTable(uint8_t* pTable, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  if (pTable == nullptr || pIDInfo == nullptr || pIDInfo->usbNo >= kPrinterSlots) return Error_FuncParamError;
  // Same series 5, 6 and 8 as the setter.
  return RouteQuery(query_routes::kGetContrastTable, *pIDInfo, {}, [&](CUSBPrinterCtrl4k& controller) {
    return CommandResult(controller, controller.GetContrastTable(pTable));
  });
}
