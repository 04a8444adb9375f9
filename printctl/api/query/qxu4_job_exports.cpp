// What a caller does to a printer's held sheet and mechanism: print out or clear a held sheet, ink
// skip and pre-heat.
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

}  // namespace

// `value` is passed to the engine unchecked; its meaning is the engine's.
QX_API int32_t QX_CALL QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  // Only the record is checked, since `value` is a plain integer.
  if (pIDInfo == nullptr) return Error_FuncParamError;
  // Engine series 15 to 18 and 20 serve this; with no controller handler, the 4k printers have no
  // path.
  return RouteQuery(query_routes::kPrintOutorClear, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU3PrintOutorClear(value, pIDInfo); }, {});
}

QX_API int32_t QX_CALL QXU4CheckInkSkip(void* pOut, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  // pOut is untyped, so its size is whatever the engine writes.
  if (pOut == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // kCheckInkSkip routes series 16, 17 and 20 to their engines.
  return RouteQuery(query_routes::kCheckInkSkip, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU4CheckInkSkip(pOut, pIDInfo); }, {});
}

QX_API int32_t QX_CALL QXU4InkSkip(const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  if (pIDInfo == nullptr) return Error_FuncParamError;
  // The same series as the ink-skip check, so a series that can check can also skip.
  return RouteQuery(query_routes::kInkSkip, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU4InkSkip(pIDInfo); }, {});
}

QX_API int32_t QX_CALL QXU4PreHeat(const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  if (pIDInfo == nullptr) return Error_FuncParamError;
  // Pre-heat routes only series 16 and 17; series 20 is outside this route although it is inside
  // both ink-skip routes.
  return RouteQuery(query_routes::kPreHeat, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU4PreHeat(pIDInfo); }, {});
}
