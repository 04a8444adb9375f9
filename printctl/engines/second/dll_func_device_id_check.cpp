// The second build's own: the device check by the device-ID text, through which its 23-family engines
// check their model too.
#include <cstring>
#include <string>

#include "engines/family23/dll_func23.h"
#include "link/link_globals.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc::CheckDeviceID(CUSBPrinterCtrlBaseMtx* port, uint32_t timeOut) const {
  if (port == nullptr) return Error_FuncParamError;
  const bool openHere = !port->IsHandleOpen(CUSBPrinterCtrlBaseMtx::kControlMask);
  if (openHere) {
    const char* name = g_interfaceName.load();
    if (!(timeOut == 0 ? port->OpenControl(name) : port->OpenControl(name, timeOut))) return port->GetLastError();
  }
  // The block's text need not end in a zero when it fills the field.
  const std::string model(deviceID.modelText, strnlen(deviceID.modelText, sizeof deviceID.modelText));
  // A reply that cannot be read does not name the model either.
  const bool found = port->CheckDeviceIdText(model.c_str());
  if (openHere) port->CloseControl();
  return found ? Error_NoError : Error_FuncParamError;
}

int32_t CDllFunc23::CheckModelDevice(CUSBPrinterCtrlBaseMtx* link, int16_t /*printerID*/, uint32_t timeOut) const {
  return CheckDeviceID(link, timeOut);
}

QX_PRINTCTL_END
