// Whether a job of the older series has left the printer's memory.
#include "api/export_call.h"
#include "api/print_end_decision.h"
#include "api/query/query_routes.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/cancel_deferral.h"

QX_API int32_t QX_CALL QXU4CheckPrintEnd(int32_t meminfo, int32_t* printEnd, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  // A missing output or record, or a slot at or past kPrinterSlots, gives Error_FuncParamError
  // before any printer is reached.
  if (printEnd == nullptr || pIDInfo == nullptr || pIDInfo->usbNo >= kPrinterSlots) return Error_FuncParamError;
  return RouteQuery(query_routes::kCheckPrintEnd, *pIDInfo, {}, [&](CUSBPrinterCtrl4k& controller) -> int32_t {
    uint16_t flags = 0;
    // If the memory status cannot be read, the controller's error is returned and *printEnd keeps
    // whatever the caller put there.
    if (!controller.GetMemoryStatusData(&flags)) return controller.GetLastError();
    *printEnd = IsPrintEnded(meminfo, flags) ? 1 : 0;
    return Error_NoError;
  });
}
