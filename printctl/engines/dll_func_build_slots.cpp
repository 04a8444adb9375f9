// The full build's own: the base answers of the slots only it has, and the device check by the USB
// identity, through which its 23-family engines check their model.
// The second build takes engines/second/dll_func_device_id_check.cpp in place of this file.
#include "engines/family23/dll_func23.h"
#include "link/model_tables.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

namespace {

// The ids the USB identity of a family's devices gives; the printer itself tells which member it is.
constexpr bool IsFamilyDeviceID(int16_t printerID) {
  return printerID == 2100 || printerID == 2140 || printerID == 2300;
}

}  // namespace

int32_t CDllFunc::Func_QX14CheckPaperRemain(QX14PaperRemain*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4GetTotalPrintCount2(int32_t*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU52GetFWInfo(QX52FWInfo*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QX14GetErrorHistory(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QX52GetErrorHistory(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU16GetFWInfo(void*, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QXU4PrintJobCancel(const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::Func_QX4FixImageorPrintOut(int32_t, const QXDIDinfo*) { return Error_NotSupported; }

int32_t CDllFunc::CheckDeviceID(CUSBPrinterCtrlBaseMtx* port, int16_t printerID) {
  QXDIDinfo connected{};
  if (port == nullptr || !port->GetPrinterID(&connected)) return Error_FuncParamError;
  const bool accepted = IsFamilyDeviceID(connected.printerID)
                            ? GetSeriesID(printerID) == GetSeriesID(connected.printerID)
                            : printerID == connected.printerID;
  return accepted ? Error_NoError : Error_FuncParamError;
}

int32_t CDllFunc23::CheckModelDevice(CUSBPrinterCtrlBaseMtx* link, int16_t id, uint32_t /*timeOut*/) const {
  return CheckDeviceID(link, id);
}

QX_PRINTCTL_END
