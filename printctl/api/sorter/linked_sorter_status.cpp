/*
 * Turns a printer's linked sorter into one result for the printer. The sorter's record comes from
 * g_connectPSInfoList. Its port is opened, read and closed, and SorterResultForPrinter then picks
 * between the sorter's own error and the bin for the printer's sorter type.
 */
#include "api/sorter/linked_sorter_status.h"

#include "api/library_globals.h"
#include "link/model_tables.h"
#include "link/sorter/usb_sorter_ctrl.h"

QX_PRINTCTL_BEGIN

int32_t SorterResultForPrinter(int32_t sorterCode, const PSSorterStatus& status, int16_t printerID) {
  // Any sorter error except 2131 wins over the bins; 2131 falls through as if it were no error.
  if (sorterCode != Error_NoError && sorterCode != kSorterSoftError) return sorterCode;
  switch (GetSorterPrinterType(printerID)) {
    case 1: return status.bin1State;
    case 2: return status.bin2State;
    default: return Error_NoError;
  }
}

int32_t CheckLinkedSorterStatus(const QXDIDinfo& printer) {
  QXDIDinfo sorterInfo{};
  if (!g_connectPSInfoList.GetConnectPSInfo(printer, sorterInfo)) return Error_DeviceNotFound;
  CUSBSorterCtrl sorter(sorterInfo.usbNo);
  PSSorterStatus status{};
  int32_t code = 0;
  if (!sorter.OpenPort(g_interfaceName.load()) || !sorter.GetSorterStatus(&status, &code)) {
    return sorter.GetLastError();
  }
  sorter.ClosePort();
  return SorterResultForPrinter(code, status, printer.printerID);
}

QX_PRINTCTL_END
