// What a caller does to a printer's jobs and mechanism: cancel, print out or
// clear a held sheet, ink skip, pre-heat, and fix-image-or-print-out.
#include "api/engine_trace_log.h"
#include "api/query_routes.h"
#include "engines/dll_func.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/usb_printer_ctrl4k.h"

namespace {

using namespace qx::printctl;

// Series 7 must prove its model by its printer value 0 before a cancel.
constexpr int16_t kSeriesWithCodeCheck = 7;

// Only series 7 is checked. It reads the printer value at kPrinterCodeIndex, returns the
// controller's last error if that read fails, and refuses with Error_NotSupported when the code
// does not match the model. In either refusal no cancel command is sent.
int32_t CancelJob(CUSBPrinterCtrl4k& controller) {
  if (GetSeriesID(controller.printerID) == kSeriesWithCodeCheck) {
    int16_t code = 0;
    if (!controller.GetPrinterValue(CUSBPrinterCtrl4k::kPrinterCodeIndex, &code)) return controller.GetLastError();
    if (!IsExpectedPrinterCode(controller.printerID, code)) return Error_NotSupported;
  }
  // Every other series sends the cancel directly.
  return CommandResult(controller, controller.PrintJobCancel());
}

}  // namespace

QX_API int32_t QX_CALL QXU4PrintJobCancel(const QXDIDinfo* pIDInfo) {
  if (pIDInfo == nullptr) return Error_FuncParamError;
  return RouteQuery(
      query_routes::kPrintJobCancel, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4PrintJobCancel(pIDInfo); }, CancelJob);
}

QX_API int32_t QX_CALL QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo) {
  if (pIDInfo == nullptr) return Error_FuncParamError;
  // The value is passed on to the engine unchanged; there is no controller path for this route.
  return RouteQuery(query_routes::kPrintOutorClear, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU3PrintOutorClear(value, pIDInfo); }, {});
}

QX_API int32_t QX_CALL QXU4CheckInkSkip(void* pOut, const QXDIDinfo* pIDInfo) {
  if (pOut == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // The check result goes into the caller's untyped buffer, whose layout only the engine defines.
  return RouteQuery(query_routes::kCheckInkSkip, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU4CheckInkSkip(pOut, pIDInfo); }, {});
}

QX_API int32_t QX_CALL QXU4InkSkip(const QXDIDinfo* pIDInfo) {
  if (pIDInfo == nullptr) return Error_FuncParamError;
  return RouteQuery(query_routes::kInkSkip, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU4InkSkip(pIDInfo); }, {});
}

QX_API int32_t QX_CALL QXU4PreHeat(const QXDIDinfo* pIDInfo) {
  if (pIDInfo == nullptr) return Error_FuncParamError;
  return RouteQuery(query_routes::kPreHeat, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU4PreHeat(pIDInfo); }, {});
}

QX_API int32_t QX_CALL QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* pIDInfo) {
  const QueryRoute& route = query_routes::kFixImageorPrintOut;
  LogEngineExportStart(route.name, pIDInfo);
  // Only the log narrows the flag to 16 bits; the engine receives the full 32-bit value.
  WriteLog(kLogTrace, "    [printOutflag] %d\r\n", static_cast<int16_t>(printOutflag));
  if (pIDInfo == nullptr) {
    // No pointer is named in this refusal because pIDInfo is the only pointer the export takes.
    LogEngineExportPointerRefusal(route.name, nullptr, nullptr, pIDInfo);
    return Error_FuncParamError;
  }
  return RouteQuery(route, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QX4FixImageorPrintOut(printOutflag, pIDInfo); }, {});
}
