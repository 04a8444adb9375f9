// The error history of the 23 family and of the 4k printers that keep one.
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/cancel_deferral.h"

QX_API int32_t QX_CALL QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  // Checked here because the record is dereferenced for RouteQuery and the buffer goes unchecked
  // to either handler.
  if (pHistory == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // kGetErrorHistory sends series 15 to 17 to their engine and series 10, 12 and 13 to the 4k
  // controller.
  return RouteQuery(
      query_routes::kGetErrorHistory, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4GetErrorHistory(pHistory, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) {
        // The untyped buffer is read as QX4ErrorHistoryEntry records on this path, so the caller's
        // buffer must hold what GetErrorHistory writes.
        return CommandResult(controller, controller.GetErrorHistory(static_cast<QX4ErrorHistoryEntry*>(pHistory)));
      });
}
