// The oldest series' information exports: paper, counter, printer number, media IC and firmware,
// each read until two runs agree.
#include "api/export_call.h"
#include "api/oldest/qxux_road.h"
#include "link/model_tables.h"
#include "link/oldest/usb_printer_ctrl.h"
#include "platform/cancel_deferral.h"

namespace {

using qx::printctl::CUSBPrinterCtrl;
using qx::printctl::QxuxRoute;
using qx::printctl::StatusGate;

// Every information export routes with the unsolicited status gate. extraColumn stays -1 unless
// the export names a capability column for RouteQxux.
QxuxRoute InfoRoute(int16_t extraColumn = -1) {
  QxuxRoute route;
  route.gate = StatusGate::kUnsolicited;
  route.extraColumn = extraColumn;
  return route;
}

// The highest warning level a printer takes: printers 1 and 2 below 16, the others below 21.
int16_t WarningLevelLimit(int16_t printerID) { return printerID == 1 || printerID == 2 ? 16 : 21; }

}  // namespace

QX_API int32_t QX_CALL QXUXWarningPaperRest(QXXPaperRest* pPaperRest, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  // A null record or id is refused with kQxuxBadValue before any printer is looked up.
  if (pPaperRest == nullptr || pIDInfo == nullptr) return kQxuxBadValue;
  return RouteQxux(
      InfoRoute(), *pIDInfo,
      [&](int16_t printerID) -> int32_t {
        // The route's check turns printer 5 away with Error_NotSupported and refuses a warning
        // level at or above the printer's limit. Level 16 is refused on printer 2 but accepted on
        // printer 3, whose limit is 21.
        if (printerID == 5) return Error_NotSupported;
        return pPaperRest->warningLevel >= WarningLevelLimit(printerID) ? kQxuxBadValue : 0;
      },
      [&](CUSBPrinterCtrl& controller) {
        return ReadUntilStable(controller, pPaperRest, [&](QXXPaperRest* rest) { return controller.WarningPaperRest(rest); });
      });
}

QX_API int32_t QX_CALL QXUXGetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (count == nullptr || pIDInfo == nullptr) return kQxuxBadValue;
  // The check is left empty, so the count adds no printer test of its own to the route.
  return RouteQxux(InfoRoute(), *pIDInfo, {}, [&](CUSBPrinterCtrl& controller) {
    return ReadUntilStable(controller, count,
                           [&](int32_t* out) { return controller.GetTotalPrintCount(out, pIDInfo->printerID); });
  });
}

QX_API int32_t QX_CALL QXUXSetPrinterNumber(const QXXPrinterNumber* pNumber, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pNumber == nullptr || pIDInfo == nullptr) return kQxuxBadValue;
  return RouteQxux(InfoRoute(kCapPrinterNumber), *pIDInfo, {}, [&](CUSBPrinterCtrl& controller) {
    // This is the only write among these exports. It is sent once rather than read until stable,
    // and its result goes through QxuxResult with the controller.
    return QxuxResult(controller, controller.SetPrinterNumber(pNumber, pIDInfo->printerID));
  });
}

QX_API int32_t QX_CALL QXUXGetPrinterNumber(QXXPrinterNumber* pNumber, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pNumber == nullptr || pIDInfo == nullptr) return kQxuxBadValue;
  return RouteQxux(InfoRoute(kCapPrinterNumber), *pIDInfo, {}, [&](CUSBPrinterCtrl& controller) {
    return ReadUntilStable(controller, pNumber, [&](QXXPrinterNumber* out) {
      return controller.GetPrinterNumber(out, pIDInfo->printerID);
    });
  });
}

QX_API int32_t QX_CALL QXUXGetMediaIcInfo(QXXMediaIcInfo* pMediaIcInfo, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pMediaIcInfo == nullptr || pIDInfo == nullptr) return kQxuxBadValue;
  // The printer-number, media IC and firmware exports each name their own capability column in the
  // route.
  return RouteQxux(InfoRoute(kCapMediaIcInfo), *pIDInfo, {}, [&](CUSBPrinterCtrl& controller) {
    return ReadUntilStable(controller, pMediaIcInfo,
                           [&](QXXMediaIcInfo* out) { return controller.GetMediaIcInfo(out, pIDInfo->printerID); });
  });
}

QX_API int32_t QX_CALL QXUXGetFWInfo(QXXFWInfo* pFWInfo, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pFWInfo == nullptr || pIDInfo == nullptr) return kQxuxBadValue;
  return RouteQxux(InfoRoute(kCapFirmwareInfo), *pIDInfo, {}, [&](CUSBPrinterCtrl& controller) {
    return ReadUntilStable(controller, pFWInfo,
                           [&](QXXFWInfo* out) { return controller.GetFWInfo(out, pIDInfo->printerID); });
  });
}
