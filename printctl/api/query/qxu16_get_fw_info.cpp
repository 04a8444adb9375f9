// The firmware text of model 16, which only its engine reads.
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "platform/cancel_deferral.h"

// Model 16 here means series 18, the only series k16GetFWInfo routes to an engine.
QX_API int32_t QX_CALL QXU16GetFWInfo(void* pOut, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  // Both pointers are refused before routing, so a null record is never dereferenced by the
  // `*pIDInfo` below.
  if (pOut == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // The empty controller handler leaves no 4k command path for this export.
  return RouteQuery(query_routes::k16GetFWInfo, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU16GetFWInfo(pOut, pIDInfo); }, {});
}
