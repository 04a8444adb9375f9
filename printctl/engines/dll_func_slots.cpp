// The full build's base answers of the engine slots, and its device check by the USB identity.
#include "engines/dll_func.h"

#include "link/model_tables.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

namespace {

// The ids the USB identity of a family's devices gives; the printer itself tells which member it is.
constexpr bool IsFamilyDeviceID(int16_t printerID) {
  return printerID == 2100 || printerID == 2140 || printerID == 2300;
}

}  // namespace

int32_t CDllFunc::GetKAIDinfo(QXDIDinfo*, PrinterInfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4CheckPrinter(QXDStatusInfo*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4SetPrintParameter2(const QX4PrinterParams2*, const QXDIDinfo*) {
  return Error_NotSupported;
}

int32_t CDllFunc::Func_QXU4WarningPaperRest(QX4PaperRest*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4CheckPaperRemain(QX4PaperRemain*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QX14CheckPaperRemain(QX14PaperRemain*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetTotalPrintCount(int32_t*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetTotalPrintCount2(int32_t*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetFWInfo(QX4FWInfo*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU52GetFWInfo(QX52FWInfo*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetMediaType(QX4MediaInfo*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXUASendImagePrint(const QXAPrinterParams*, const QXDBandImageParams*,
                                          const QXAImageEffectParams*, int32_t, PrintCompletionCallback, int32_t,
                                          const QXDIDinfo*) {
  return Error_NotSupported;
}

int32_t CDllFunc::Func_QXU4GetErrorHistory(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QX14GetErrorHistory(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QX52GetErrorHistory(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU3PrintOutorClear(int32_t, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4CheckInkSkip(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4InkSkip(const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4PreHeat(const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU16GetFWInfo(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4PrintJobCancel(const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QX4FixImageorPrintOut(int32_t, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4ChangeInitialSetting(int32_t, int32_t, int32_t*, const QXDIDinfo*) {
  return Error_NotSupported;
}

int32_t CDllFunc::CheckDeviceID(CUSBPrinterCtrlBaseMtx* port, int16_t printerID) {
  QXDIDinfo connected{};
  if (port == nullptr || !port->GetPrinterID(&connected)) return Error_FuncParamError;
  const bool accepted = IsFamilyDeviceID(connected.printerID)
                            ? GetSeriesID(printerID) == GetSeriesID(connected.printerID)
                            : printerID == connected.printerID;
  return accepted ? Error_NoError : Error_FuncParamError;
}

QX_PRINTCTL_END
