// What a printer is loaded with and runs: its media and its firmware versions.
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/cancel_deferral.h"

QX_API int32_t QX_CALL QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pFWInfo == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // kGetFWInfo reaches an engine for series 15 to 17 and 19; series 18 and 20 have their own
  // firmware routes.
  return RouteQuery(
      query_routes::kGetFWInfo, *pIDInfo, [&](CDllFunc& engine) { return engine.Func_QXU4GetFWInfo(pFWInfo, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) { return CommandResult(controller, controller.GetFWInfo(pFWInfo)); });
}

QX_API int32_t QX_CALL QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (pMediaInfo == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // Every engine series (15 to 20) and every controller series but 8 take this query.
  return RouteQuery(
      query_routes::kGetMediaType, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4GetMediaType(pMediaInfo, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) -> int32_t {
        int16_t code = 0;
        // On a failed read the caller's record is left as it was.
        if (!controller.GetMediaType(&code)) return controller.GetLastError();
        // The code comes back signed but is kept as unsigned, so a read of -1 is stored as 65535.
        const auto mediaCode = static_cast<uint16_t>(code);
        *pMediaInfo = QX4MediaInfo{};
        pMediaInfo->mediaCode = mediaCode;
        // mediaType holds the normalized kind while mediaCode keeps the raw code it came from.
        pMediaInfo->mediaType = static_cast<int16_t>(CUSBPrinterCtrl4k::NormalizeMediaType(mediaCode));
        return Error_NoError;
      });
}
