// The second print counter, which the full build's newer printers keep beside the total.
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/cancel_deferral.h"

QX_API int32_t QX_CALL QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (count == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  return RouteQuery(
      query_routes::kGetTotalPrintCount2, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4GetTotalPrintCount2(count, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) { return CommandResult(controller, controller.GetTotalPrintCount2(count)); });
}
