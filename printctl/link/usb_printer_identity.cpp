// The model behind a transport's printer slot, as the build's look-up finds it.
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

bool CUSBPrinterCtrlBaseMtx::GetPrinterID(QXDIDinfo* out) {
  if (out == nullptr) {
    m_lastError = Error_Something;
    return false;
  }
  int16_t id = -1;
  if (!FindPrinterModel(id)) return false;
  if (id == -1) {
    out->printerID = -1;
    m_lastError = Error_DeviceNotFound;
    return false;
  }
  out->usbNo = m_printerIndex;
  out->printerID = id;
  return true;
}

QX_PRINTCTL_END
