// The full build's identification: the model from the USB ids of the device stored for the slot,
// and a command set's check of the record it is asked to address.
// The second build takes link/second/usb_printer_device_id.cpp in place of this file.
#include "link/device_path_table.h"
#include "link/model_tables.h"
#include "link/printer_id_checks.h"
#include "link/usb_printer.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

bool CUSBPrinterCtrlBaseMtx::FindPrinterModel(int16_t& id) {
  char hardwareId[kDevicePathSize] = {};
  GetDeviceHardwareId(hardwareId, m_printerIndex);
  hardwareId[kDevicePathSize - 1] = '\0';
  uint16_t vidPid[2];
  if (!GetVidPidFromDeviceId(hardwareId, vidPid)) {
    m_lastError = Error_DeviceNotFound;
    return false;
  }
  id = GetPrinterIDFromDeviceId(hardwareId);
  return true;
}

bool CUSBPrinter::CheckIdInfo(CUSBPrinterCtrlBaseMtx* link, const QXDIDinfo* record) {
  return printctl::CheckIdInfo(link, record);
}

QX_PRINTCTL_END
