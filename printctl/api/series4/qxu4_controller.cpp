/*
 * Opens a 4k controller for the 4-series exports in a fixed order: port, identity proof, the
 * printer id, then a status read. It reports which step failed. It also keeps each printer slot's
 * latest print mode in its own atomic entry, so calls on different slots never share one.
 */
#include "api/series4/qxu4_controller.h"

#include <array>
#include <atomic>

#include "link/link_globals.h"
#include "link/printer_id_checks.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

std::array<std::atomic<int16_t>, kPrinterSlots> g_lastPrintMode{};

}  // namespace

Opened4k OpenChecked4k(CUSBPrinterCtrl4k& controller, const QXDIDinfo& id, const OpenOptions4k& options) {
  // Some callers need the record's id on the controller before the port opens; the id is set again
  // after the identity check either way.
  if (options.printerIdFirst) controller.printerID = id.printerID;
  if (!controller.OpenPort(g_interfaceName.load())) return {controller.GetLastError(), OpenStep4k::kOpenPort};
  const bool identified =
      options.identity == IdentityProof4k::kFamily ? CheckIdInfo(&controller, &id) : CheckIdInfo462(&controller, &id);
  if (!identified) return {Error_FuncParamError, OpenStep4k::kIdentity};
  if (!options.keepControl) controller.CloseControl();
  controller.printerID = id.printerID;
  const int32_t status = controller.ReadStatus(nullptr);
  // A status warning still lets the export go on; any other nonzero status stops it.
  if (status != Error_NoError && status != CUSBPrinterCtrl4k::kStatusWarning) return {status, OpenStep4k::kStatus};
  return {};
}

void SetLastPrintMode(int16_t usbNo, int16_t printMode) {
  if (IsUsbNo(usbNo)) g_lastPrintMode[usbNo].store(printMode, std::memory_order_relaxed);
}

int16_t GetLastPrintMode(int16_t usbNo) {
  // An out-of-range slot reads as 0, the same as a slot that was never set.
  return IsUsbNo(usbNo) ? g_lastPrintMode[usbNo].load(std::memory_order_relaxed) : 0;
}

QX_PRINTCTL_END
