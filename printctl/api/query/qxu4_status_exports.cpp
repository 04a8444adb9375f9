// The printer's status, and for a printer that works with a sorter its sorter's.
#include <cinttypes>

#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "api/sorter/linked_sorter_status.h"
#include "engines/dll_func.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/record_formatters.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/cancel_deferral.h"

QX_PRINTCTL_BEGIN

namespace {

// A sorter's bin that is full still lets the printer print.
constexpr int32_t kSorterBinFull = 2102;

void LogCheckPrinterRecords(const QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) {
  if (pStInfo != nullptr) {
    WriteLog(kLogInfo, "    [pStInfo] printerStatus:%d, detail:%d, %s:%d, reserved3:%d\r\n", pStInfo->printerStatus,
             pStInfo->detail, BuildProfile::kStatusField3Label.data(), pStInfo->detail2, pStInfo->reserved3);
  } else {
    WriteLog(kLogInfo, "    [pStInfo] %s\r\n", "NULL");
  }
  char text[512];
  FormatQXDIDinfo(pIDInfo, text, sizeof text);
  WriteLog(kLogInfo, "    [pIDInfo] %s\r\n", text);
}

int32_t CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) {
  const QueryRoute& route = query_routes::kCheckPrinter;
  // The status read needs a record, so a missing one is refused as a missing
  // pIDInfo is.
  if (pStInfo == nullptr || pIDInfo == nullptr) {
    if (pStInfo == nullptr) {
      WriteLog(kLogTrace, "%s Error : CheckParam NG [pStInfo:%" PRIdPTR ", pIDInfo:%" PRIdPTR "]\r\n", route.name,
               PointerValue(pStInfo), PointerValue(pIDInfo));
    } else {
      WriteLog(kLogTrace, "%s Error : CheckParam NG [pIDInfo:%" PRIdPTR "]\r\n", route.name, PointerValue(pIDInfo));
    }
    LogPointerRefusal(route.name);
    return Error_FuncParamError;
  }
  // A build without sorter links has no sorter to ask.
  FollowUp sorterStatus;
  if constexpr (BuildProfile::kHasConnectPSInfoList) {
    sorterStatus = [&]() -> int32_t {
      if (!IsSorterPrinter(pIDInfo->printerID)) return Error_NoError;
      const int32_t sorter = CheckLinkedSorterStatus(*pIDInfo);
      return sorter == kSorterBinFull ? Error_NoError : sorter;
    };
  }
  return RouteQuery(
      route, *pIDInfo, [&](CDllFunc& engine) { return engine.Func_QXU4CheckPrinter(pStInfo, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) {
        const int32_t status = controller.ReadStatus(&pStInfo->printerStatus);
        controller.ClosePort();
        return status;
      },
      {}, sorterStatus);
}

}  // namespace

QX_PRINTCTL_END

QX_API int32_t QX_CALL QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  WriteLog(kLogInfo, "%s\r\n", "QXU4CheckPrinter >> START >>");
  LogCheckPrinterRecords(pStInfo, pIDInfo);
  const int32_t result = CheckPrinter(pStInfo, pIDInfo);
  if (result == Error_NoError) LogCheckPrinterRecords(pStInfo, pIDInfo);
  return result;
}

