// The oldest series' printer exports: its status, its print parameters, print-out and memory clear.
#include "api/export_call.h"
#include "api/oldest/qxux_page_settings.h"
#include "api/oldest/qxux_road.h"
#include "link/oldest/usb_printer_ctrl.h"
#include "platform/cancel_deferral.h"

namespace {

// Printer 1 gets the linear contrast table after its parameters; printer 5 gets a page setup in
// place of the parameters.
constexpr int16_t kContrastPrinter = 1;
constexpr int16_t kPageSetUpPrinter = 5;

}  // namespace

QX_API int32_t QX_CALL QXUXCheckPrinter(const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pIDInfo == nullptr) return kQxuxBadValue;
  QxuxRoute route;
  route.gateDecides = false;
  // No command is sent; with gateDecides false the settled status code is itself the result, such
  // as 0, 102 or 103 in the tests.
  return RouteQxux(route, *pIDInfo, {}, [](CUSBPrinterCtrl&) { return 0; });
}

QX_API int32_t QX_CALL QXUXSetPrintParameter(const QXXPrinterParams* setP, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (setP == nullptr || pIDInfo == nullptr) return kQxuxBadValue;
  return RouteQxux(
      {}, *pIDInfo,
      [&](int16_t) {
        // This check runs after the slot and capability checks but before the printer is opened,
        // so the settings are saved even when the call then fails, as it does for the test's
        // invalid values.
        SaveQxuxPageSettings(*setP);
        return 0;
      },
      [&](CUSBPrinterCtrl& controller) {
        const int16_t printer = pIDInfo->printerID;
        if (printer == kPageSetUpPrinter) return QxuxResult(controller, controller.SendPageSetup(setP));
        // A failed SetPrintParameter returns the controller's last error, and the contrast table
        // is then not sent.
        if (!controller.SetPrintParameter(setP, printer)) return controller.GetLastError();
        if (printer == kContrastPrinter) return QxuxResult(controller, controller.SetLinearContrastTable());
        return 0;
      });
}

QX_API int32_t QX_CALL QXUXPrintOut(const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pIDInfo == nullptr) return kQxuxBadValue;
  QxuxRoute route;
  // Printer 5, of series 4, is refused here with 1018.
  route.refusesSeries4 = true;
  return RouteQxux(route, *pIDInfo, {},
                   [](CUSBPrinterCtrl& controller) { return QxuxResult(controller, controller.PrintOut()); });
}

QX_API int32_t QX_CALL QXUXMemoryClear(const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pIDInfo == nullptr) return kQxuxBadValue;
  return RouteQxux({}, *pIDInfo, {},
                   [](CUSBPrinterCtrl& controller) { return QxuxResult(controller, controller.MemoryClear()); });
}
