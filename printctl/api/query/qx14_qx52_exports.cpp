// The exports only the engines of models 2600 and 52 serve: their paper, error histories, firmware
// and the fix-image-or-print-out, each with its START lines at TRACE.
#include "api/engine_trace_log.h"
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "link/log_writer.h"
#include "link/record_formatters.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

// The history exports: the START lines, the pointer check and the engine.
template <class Slot>
int32_t EngineHistory(const QueryRoute& route, void* pHistory, const QXDIDinfo* pIDInfo, Slot slot) {
  // The START lines are written before the pointer check, so a refused call is still traced with
  // its record.
  LogEngineExportStart(route.name, pIDInfo);
  if (pHistory == nullptr || pIDInfo == nullptr) {
    LogEngineExportPointerRefusal(route.name, "pHistory", pHistory, pIDInfo);
    return Error_FuncParamError;
  }
  // The member-function pointer `slot` selects the engine call, so one body serves both history
  // exports. RouteQuery picks the engine from the record.
  return RouteQuery(route, *pIDInfo, [&](CDllFunc& engine) { return (engine.*slot)(pHistory, pIDInfo); }, {});
}

// Each version field is printed with %.6s, which reads at most six characters, so a field without
// a terminator does not run past its six bytes.
void LogQX52FWInfo(const QX52FWInfo& info) {
  WriteLog(kLogInfo,
           "    [p52FWInfo] version_info1:%.6s, version_info2:%.6s, "
           "version_info3:%.6s, version_info4:%.6s, "
           "version_info5:%.6s\r\n",
           info.version_info1, info.version_info2, info.version_info3, info.version_info4, info.version_info5);
  WriteLog(kLogInfo,
           "                , version_info6:%.6s, version_info7:%.6s, "
           "version_info8:%.6s, version_info9:%.6s, "
           "version_info10:%.6s\r\n",
           info.version_info6, info.version_info7, info.version_info8, info.version_info9, info.version_info10);
}

}  // namespace

QX_API int32_t QX_CALL QX14CheckPaperRemain(QX14PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  const QueryRoute& route = query_routes::k14CheckPaperRemain;
  LogEngineExportStart(route.name, pIDInfo);
  // The caller's restSheet and restPaper are traced as passed in, before the call, and only when
  // the pointer is non-null.
  if (pPaperRemain != nullptr) {
    WriteLog(kLogTrace, "    [pPaperRemain] restSheet:%d, restPaper:%d\r\n", pPaperRemain->restSheet,
             pPaperRemain->restPaper);
  }
  if (pPaperRemain == nullptr || pIDInfo == nullptr) {
    LogEngineExportPointerRefusal(route.name, "pPaperRemain", pPaperRemain, pIDInfo);
    return Error_FuncParamError;
  }
  return RouteQuery(route, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QX14CheckPaperRemain(pPaperRemain, pIDInfo); }, {});
}

QX_API int32_t QX_CALL QX14GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  return EngineHistory(query_routes::k14GetErrorHistory, pHistory, pIDInfo, &CDllFunc::Func_QX14GetErrorHistory);
}

QX_API int32_t QX_CALL QX52GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  return EngineHistory(query_routes::k52GetErrorHistory, pHistory, pIDInfo, &CDllFunc::Func_QX52GetErrorHistory);
}

QX_API int32_t QX_CALL QXU52GetFWInfo(QX52FWInfo* p52FWInfo, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  const QueryRoute& route = query_routes::k52GetFWInfo;
  // This export traces the record itself through FormatQXDIDinfo into a 512-byte buffer instead of
  // calling LogEngineExportStart.
  char text[512];
  FormatQXDIDinfo(pIDInfo, text, sizeof text);
  WriteLog(kLogTrace, "    [pIDInfo] %s\r\n", text);
  if (p52FWInfo == nullptr || pIDInfo == nullptr) {
    LogEngineExportPointerRefusal(route.name, "p52FWInfo", p52FWInfo, pIDInfo);
    return Error_FuncParamError;
  }
  const int32_t result =
      RouteQuery(route, *pIDInfo, [&](CDllFunc& engine) { return engine.Func_QXU52GetFWInfo(p52FWInfo, pIDInfo); }, {});
  // The firmware fields are logged after the engine returns, whatever the result, so the trace
  // shows the buffer as the call left it.
  LogQX52FWInfo(*p52FWInfo);
  return result;
}

QX_API int32_t QX_CALL QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  const QueryRoute& route = query_routes::kFixImageorPrintOut;
  LogEngineExportStart(route.name, pIDInfo);
  // The flag is traced as an int16_t, so a value such as 65537 is logged as 1, while the engine
  // still receives the full int32_t.
  WriteLog(kLogTrace, "    [printOutflag] %d\r\n", static_cast<int16_t>(printOutflag));
  if (pIDInfo == nullptr) {
    // Only the record pointer is checked here, because the flag is a plain value; no output
    // pointer name is passed to the refusal log.
    LogEngineExportPointerRefusal(route.name, nullptr, nullptr, pIDInfo);
    return Error_FuncParamError;
  }
  return RouteQuery(route, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QX4FixImageorPrintOut(printOutflag, pIDInfo); }, {});
}
