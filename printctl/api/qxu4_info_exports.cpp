// What a printer is loaded with and runs: its media and its firmware versions.
#include <cstring>

#include "api/engine_trace_log.h"
#include "api/query_routes.h"
#include "engines/dll_func.h"
#include "link/log_writer.h"
#include "link/record_formatters.h"
#include "link/usb_printer_ctrl4k.h"

namespace {

// Each of the ten version fields is printed with %.6s, so at most six characters of each are read
// and no terminator is needed inside the field.
void LogQX52FWInfo(const QX52FWInfo& info) {
  using namespace qx::printctl;
  WriteLog(kLogInfo,
           "    [p52FWInfo] version_info1:%.6s, version_info2:%.6s, "
           "version_info3:%.6s, version_info4:%.6s, "
           "version_info5:%.6s\r\n",
           info.version_info1, info.version_info2, info.version_info3, info.version_info4, info.version_info5);
  // The second line carries fields six to ten, indented under the first five.
  WriteLog(kLogInfo,
           "                , version_info6:%.6s, version_info7:%.6s, "
           "version_info8:%.6s, version_info9:%.6s, "
           "version_info10:%.6s\r\n",
           info.version_info6, info.version_info7, info.version_info8, info.version_info9, info.version_info10);
}

}  // namespace

QX_API int32_t QX_CALL QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo) {
  using namespace qx::printctl;
  // Both pointers are checked before routing, and nothing is logged on refusal.
  if (pFWInfo == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  return RouteQuery(
      query_routes::kGetFWInfo, *pIDInfo, [&](CDllFunc& engine) { return engine.Func_QXU4GetFWInfo(pFWInfo, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) { return CommandResult(controller, controller.GetFWInfo(pFWInfo)); });
}

QX_API int32_t QX_CALL QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) {
  using namespace qx::printctl;
  if (pMediaInfo == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  return RouteQuery(
      query_routes::kGetMediaType, *pIDInfo,
      [&](CDllFunc& engine) { return engine.Func_QXU4GetMediaType(pMediaInfo, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) -> int32_t {
        // The controller reports the code as a signed 16-bit value; a failed read returns the
        // controller's last error and leaves the caller's record untouched.
        int16_t code = 0;
        if (!controller.GetMediaType(&code)) return controller.GetLastError();
        // The code is kept as its unsigned 16 bits, so a reported -1 is stored as 65535 rather
        // than as a negative code.
        const auto mediaCode = static_cast<uint16_t>(code);
        *pMediaInfo = QX4MediaInfo{};
        pMediaInfo->mediaCode = mediaCode;
        // mediaType is the normalized form of the same raw code, while mediaCode keeps the raw
        // value.
        pMediaInfo->mediaType = static_cast<int16_t>(CUSBPrinterCtrl4k::NormalizeMediaType(mediaCode));
        return Error_NoError;
      });
}

QX_API int32_t QX_CALL QXU16GetFWInfo(void* pOut, const QXDIDinfo* pIDInfo) {
  using namespace qx::printctl;
  if (pOut == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  // The output is untyped and there is no controller handler, so only the engine defines its
  // layout.
  return RouteQuery(query_routes::k16GetFWInfo, *pIDInfo,
                    [&](CDllFunc& engine) { return engine.Func_QXU16GetFWInfo(pOut, pIDInfo); }, {});
}

QX_API int32_t QX_CALL QXU52GetFWInfo(QX52FWInfo* p52FWInfo, const QXDIDinfo* pIDInfo) {
  using namespace qx::printctl;
  const QueryRoute& route = query_routes::k52GetFWInfo;
  char text[512];
  // The caller's printer record is formatted and logged before the pointer check.
  FormatQXDIDinfo(pIDInfo, text, sizeof text);
  WriteLog(kLogTrace, "    [pIDInfo] %s\r\n", text);
  if (p52FWInfo == nullptr || pIDInfo == nullptr) {
    LogEngineExportPointerRefusal(route.name, "p52FWInfo", p52FWInfo, pIDInfo);
    return Error_FuncParamError;
  }
  // Only the engine path exists for this route; the controller handler is empty.
  const int32_t result =
      RouteQuery(route, *pIDInfo, [&](CDllFunc& engine) { return engine.Func_QXU52GetFWInfo(p52FWInfo, pIDInfo); }, {});
  // The firmware record is logged whatever the route returned, so after a failure the log shows
  // the buffer as the route left it.
  LogQX52FWInfo(*p52FWInfo);
  return result;
}
