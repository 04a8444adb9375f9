// The second build's base answers of the engine slots, and its device check by the device-ID text.
#include <cstring>
#include <string>

#include "engines/dll_func.h"
#include "link/link_globals.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc::GetKAIDinfo(QXDIDinfo*, PrinterInfo*) { return Error_NotSupported; }

// Every base slot here returns Error_NotSupported without reading its arguments, so null pointers
// passed to them are never dereferenced.
int32_t CDllFunc::Func_QXU4CheckPrinter(QXDStatusInfo*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4SetPrintParameter2(const QX4PrinterParams2*, const QXDIDinfo*) {
  return Error_NotSupported;
}

int32_t CDllFunc::Func_QXU4WarningPaperRest(QX4PaperRest*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4CheckPaperRemain(QX4PaperRemain*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetTotalPrintCount(int32_t*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetFWInfo(QX4FWInfo*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetMediaType(QX4MediaInfo*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXUASendImagePrint(const QXAPrinterParams*, const QXDBandImageParams*,
                                          const QXAImageEffectParams*, int32_t, PrintCompletionCallback, int32_t,
                                          const QXDIDinfo*) {
  return Error_NotSupported;
}

int32_t CDllFunc::Func_QXU4GetErrorHistory(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU3PrintOutorClear(int32_t, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4CheckInkSkip(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4InkSkip(const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4PreHeat(const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4ChangeInitialSetting(int32_t, int32_t, int32_t*, const QXDIDinfo*) {
  return Error_NotSupported;
}

int32_t CDllFunc::CheckDeviceID(CUSBPrinterCtrlBaseMtx* port, uint32_t timeOut) const {
  if (port == nullptr) return Error_FuncParamError;
  // The control handle is opened here only when it is not open already, and only a handle opened
  // here is closed again. A caller that holds the handle open keeps it open.
  const bool openHere = !port->IsHandleOpen(CUSBPrinterCtrlBaseMtx::kControlMask);
  if (openHere) {
    const char* name = g_interfaceName.load();
    // A zero time-out takes the open that has no time-out argument. A failed open returns the
    // port's own last error at once, so there is nothing to close.
    if (!(timeOut == 0 ? port->OpenControl(name) : port->OpenControl(name, timeOut))) return port->GetLastError();
  }
  // The block's text need not end in a zero when it fills the field.
  const std::string model(deviceID.modelText, strnlen(deviceID.modelText, sizeof deviceID.modelText));
  // A reply that cannot be read does not name the model either.
  const bool found = port->CheckDeviceIdText(model.c_str());
  // The close comes after the check and before the result is mapped, so a handle opened here is
  // closed whether or not the model is found.
  if (openHere) port->CloseControl();
  // A model that is not found gives Error_FuncParamError rather than a code of its own, so callers
  // cannot tell it apart from a null port.
  return found ? Error_NoError : Error_FuncParamError;
}

QX_PRINTCTL_END
