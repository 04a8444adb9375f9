// Ends the sorter's order: the sorted prints are moved out of the bins.
#include "api/export_call.h"
#include "api/library_globals.h"
#include "api/sorter/sorter_port.h"
#include "link/model_tables.h"
#include "link/usb_no.h"
#include "platform/cancel_deferral.h"

QX_PRINTCTL_BEGIN

namespace {

// Series whose record names a printer; PSOrderEnd swaps that record for the one of the printer's
// linked sorter.
constexpr int16_t kSorterPrinterSeries = 13;

// Types that only start the move, whatever the order.
bool OnlyMoves(int32_t type) { return type == 2 || type == 4; }

int32_t EndOrder(CUSBSorterCtrl& sorter, int32_t type) {
  PSSorterStatus status{};
  int32_t code = 0;
  if (!sorter.GetSorterStatus(&status, &code)) return sorter.GetLastError();
  // Types other than 2 and 4 stop at 2201 while an order is moving or faulted, before any sorter
  // error is looked at.
  if (!OnlyMoves(type) && status.orderState != 0) return kSorterOrderPending;
  if (code != Error_NoError && code != kSorterSoftError) return code;
  // Only types other than 2 and 4 delete the sorter's jobs before the move; a move under 2131
  // still returns 2131.
  const bool cleared = OnlyMoves(type) || sorter.DeleteAllJobs();
  if (!cleared || !sorter.MoveStart()) return sorter.GetLastError();
  return code;
}

}  // namespace

QX_PRINTCTL_END

QX_API int32_t QX_CALL PSOrderEnd(int32_t nType, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo)) return Error_FuncParamError;
  QXDIDinfo sorter = *pIDInfo;
  // A printer whose linked sorter has no valid slot gives 100 before the sorter is opened.
  if (GetSeriesID(pIDInfo->printerID) == kSorterPrinterSeries) {
    if (!g_connectPSInfoList.GetConnectPSInfo(*pIDInfo, sorter) || !IsUsbNo(sorter.usbNo)) {
      return Error_DeviceNotFound;
    }
  }
  return WithSorter(&sorter, [&](CUSBSorterCtrl& ctrl) { return EndOrder(ctrl, nType); });
}
