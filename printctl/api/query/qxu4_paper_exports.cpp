// Counters and paper: the print count, the paper-rest warning and the paper remaining.
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/cancel_deferral.h"

namespace {

// The highest paper-rest warning level a printer takes.
constexpr int16_t kMaxWarningLevel = 20;

}  // namespace

// `count` receives the printer's print counter from whichever path serves its series.
QX_API int32_t QX_CALL QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  // Both pointers are refused before the record is dereferenced for RouteQuery.
  if (count == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // Every engine series (15 to 20) and every controller series take this query.
  return RouteQuery(
      query_routes::kGetTotalPrintCount, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4GetTotalPrintCount(count, pIDInfo); },
      // Generic, so that only the counter read of the build's own command set is compiled.
      [&](auto& controller) {
        // A compile-time switch: where it holds, this export reads the same counter as
        // QXU4GetTotalPrintCount2, and the other read is not compiled.
        if constexpr (BuildProfile::kTotalCountIsCounter2) {
          return CommandResult(controller, controller.GetTotalPrintCount2(count));
        } else {
          return CommandResult(controller, controller.GetTotalPrintCount(count));
        }
      });
}

// The paper-rest warning reaches an engine only for series 15 to 17, and any controller series but
// 8.
QX_API int32_t QX_CALL QXU4WarningPaperRest(QX4PaperRest* pPaperRest, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  // Refused before either handler can touch the record.
  if (pPaperRest == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // The last handler judges the record by its warningLevel: 21 gives Error_FuncParamError, 20 or
  // less gives Error_NoError.
  return RouteQuery(
      query_routes::kWarningPaperRest, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4WarningPaperRest(pPaperRest, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) { return CommandResult(controller, controller.WarningPaperRest(pPaperRest)); },
      [&] { return pPaperRest->warningLevel > kMaxWarningLevel ? Error_FuncParamError : Error_NoError; });
}

// Fills the caller's record with the paper remaining.
QX_API int32_t QX_CALL QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pPaperRemain == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // Same series as the media query: engines 15 to 20, controllers all but 8.
  return RouteQuery(
      query_routes::kCheckPaperRemain, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4CheckPaperRemain(pPaperRemain, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) {
        // The controller writes straight into the caller's record.
        return CommandResult(controller, controller.CheckPaperRemain(pPaperRemain));
      });
}
