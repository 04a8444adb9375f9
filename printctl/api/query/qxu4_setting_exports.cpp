// The printer's mechanism switches.
#include <cinttypes>

#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "link/log_writer.h"
#include "link/record_formatters.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

// Writes both records before the call checks them, so a refused call still leaves its inputs in
// the log.
void LogSetPrintParameter2Records(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo) {
  // One buffer serves both lines; each format fills it before its own WriteLog.
  char text[512];
  FormatQX4PrinterParams2(setP2, text, sizeof text);
  WriteLog(kLogInfo, "    [setP2] %s\r\n", text);
  FormatQXDIDinfo(pIDInfo, text, sizeof text);
  WriteLog(kLogInfo, "    [pIDInfo] %s\r\n", text);
}

}  // namespace

// Sends the mechanism switches in setP2 to the printer the record names.
QX_API int32_t QX_CALL QXU4SetPrintParameter2(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  const QueryRoute& route = query_routes::kSetPrintParameter2;
  WriteLog(kLogInfo, "%s\r\n", "QXU4SetPrintParameter2 >> START >>");
  // Called ahead of the null check on purpose, so the START line is always followed by the record
  // lines.
  LogSetPrintParameter2Records(setP2, pIDInfo);
  if (setP2 == nullptr || pIDInfo == nullptr) {
    // Both pointers are printed as integers so the TRACE line shows which one was missing.
    WriteLog(kLogTrace, "%s Error : CheckParam NG [setP2:%" PRIdPTR ", pIDInfo:%" PRIdPTR "]\r\n", route.name,
             PointerValue(setP2), PointerValue(pIDInfo));
    // Followed by a plain return, so no END line comes from RouteQuery on this path.
    LogPointerRefusal(route.name);
    return Error_FuncParamError;
  }
  // kSetPrintParameter2 sends only series 15 to 17 to an engine and any controller series to
  // SendPrinterParams2, with step logging.
  return RouteQuery(
      route, *pIDInfo, [&](CDllFunc& engine) { return engine.Func_QXU4SetPrintParameter2(setP2, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) { return CommandResult(controller, controller.SendPrinterParams2(setP2)); });
}

