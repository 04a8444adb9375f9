// Cancels the printer's job: through the engines of models 2600 and 52, or the 4k command set.
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

// Series 7 must prove its model by its printer value 0 before a cancel.
constexpr int16_t kSeriesWithCodeCheck = 7;

int32_t CancelJob(CUSBPrinterCtrl4k& controller) {
  if (GetSeriesID(controller.printerID) == kSeriesWithCodeCheck) {
    int16_t code = 0;
    if (!controller.GetPrinterValue(CUSBPrinterCtrl4k::kPrinterCodeIndex, &code)) return controller.GetLastError();
    if (!IsExpectedPrinterCode(controller.printerID, code)) return Error_NotSupported;
  }
  return CommandResult(controller, controller.PrintJobCancel());
}

}  // namespace

QX_API int32_t QX_CALL QXU4PrintJobCancel(const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  if (pIDInfo == nullptr) return Error_FuncParamError;
  return RouteQuery(
      query_routes::kPrintJobCancel, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4PrintJobCancel(pIDInfo); }, CancelJob);
}
