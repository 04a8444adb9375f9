/*
 * Checks a sorter's record and opens its port bulk-only, the two steps WithSorter runs before each
 * exchange.
 */
#include "api/sorter/sorter_port.h"

#include "api/library_globals.h"
#include "link/model_tables.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {
constexpr int16_t kSorterSeries = 14;
}  // namespace

int32_t CheckSorterIDInfo(const QXDIDinfo* pIDInfo) {
  if (pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo)) return Error_FuncParamError;
  // The series comes from the printer ID; anything outside kSorterSeries is refused as not
  // supported.
  if (GetSeriesID(pIDInfo->printerID) != kSorterSeries) return Error_NotSupported;
  return Error_NoError;
}

int32_t OpenSorterBulk(CUSBSorterCtrl& sorter, int16_t printerID) {
  if (!sorter.OpenPort(g_interfaceName.load())) return sorter.GetLastError();
  // The control handle is closed right away, so only the bulk pipes stay open for the exchange.
  sorter.CloseControl();
  sorter.printerID = printerID;
  return Error_NoError;
}

QX_PRINTCTL_END
