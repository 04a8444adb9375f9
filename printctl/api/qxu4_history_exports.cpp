// The printers' error histories, each in the form its series keeps.
#include "api/engine_trace_log.h"
#include "api/query_routes.h"
#include "engines/dll_func.h"
#include "link/usb_printer_ctrl4k.h"

namespace {

// The history exports of the newest models: the START lines, the pointer check
// and the engine.
template <class Slot>
int32_t EngineHistory(const qx::printctl::QueryRoute& route, void* pHistory, const QXDIDinfo* pIDInfo, Slot slot) {
  using namespace qx::printctl;
  // The START line is written before any check, so a call refused for a null pointer still leaves
  // its START line and the printer record in the log.
  LogEngineExportStart(route.name, pIDInfo);
  if (pHistory == nullptr || pIDInfo == nullptr) {
    // The refusal line names the history pointer and shows both pointer values; the engine is
    // never reached.
    LogEngineExportPointerRefusal(route.name, "pHistory", pHistory, pIDInfo);
    return Error_FuncParamError;
  }
  // The engine member named by `slot` is called through the member pointer; the empty second
  // handler gives RouteQuery no controller path for these routes.
  return RouteQuery(route, *pIDInfo, [&](CDllFunc& engine) { return (engine.*slot)(pHistory, pIDInfo); }, {});
}

}  // namespace

QX_API int32_t QX_CALL QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) {
  using namespace qx::printctl;
  if (pHistory == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  return RouteQuery(
      query_routes::kGetErrorHistory, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4GetErrorHistory(pHistory, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) {
        // On the controller path the untyped buffer is read as QX4ErrorHistoryEntry records, so a
        // caller reaching a controller must hand in storage of that type; the engine path passes
        // it on untyped.
        return CommandResult(controller, controller.GetErrorHistory(static_cast<QX4ErrorHistoryEntry*>(pHistory)));
      });
}

QX_API int32_t QX_CALL QX14GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) {
  using namespace qx::printctl;
  // Series 14 and 52 reach only their engine, each through its own CDllFunc member, with
  // EngineHistory's logging and pointer check.
  return EngineHistory(query_routes::k14GetErrorHistory, pHistory, pIDInfo, &CDllFunc::Func_QX14GetErrorHistory);
}

QX_API int32_t QX_CALL QX52GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) {
  using namespace qx::printctl;
  return EngineHistory(query_routes::k52GetErrorHistory, pHistory, pIDInfo, &CDllFunc::Func_QX52GetErrorHistory);
}
