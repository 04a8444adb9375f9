/*
 * Reads the printer's information block for one deck: once without waiting, or, with wait, after a
 * wake-up and then every kInfoPollInterval until the block no longer reads as busy.
 */
#include "tool/get_printer_info.h"

#include "platform/clock.h"
#include "tool/link_errors.h"

namespace qx::tool {

int32_t GetPrinterInfo(CUSBPrinterCtrl* link, CUSBPrinter23* printer, int32_t deck, PrinterInfoBlock23* block,
                       bool wait) {
  if (!wait) return printer->GetPrinterInfo(link, deck, block) ? kErrorNone : printer->GetLastError();
  if (!printer->WakeUp(link)) return printer->GetLastError();
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    if (!printer->GetPrinterInfo(link, deck, block)) return printer->GetLastError();
    if (!IsInfoBusy(block->Copy())) return kErrorNone;
    // The check follows a read, so when this returns 203 the block holds the last busy answer;
    // unsigned subtraction keeps the elapsed time right across a tick-count wrap.
    if (plat::GetTickCount() - start > kInfoWaitTimeout) return kErrorTimeout;
    plat::Sleep(kInfoPollInterval);
  }
}

}  // namespace qx::tool
