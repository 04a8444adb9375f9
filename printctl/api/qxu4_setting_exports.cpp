// The printer's settings: mechanism switches, printer number, contrast tables
// and initial settings.
#include <cinttypes>

#include "api/query_routes.h"
#include "engines/dll_func.h"
#include "link/device_path_table.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/qxddat.h"
#include "link/record_formatters.h"
#include "link/usb_printer_ctrl4k.h"

namespace {

using namespace qx::printctl;

// The logical slots of the search: a device's slot, and 32 and 64 above it for
// the decks of a dual-deck unit.
constexpr int32_t kLogicalSlots = 3 * kPrinterSlots;

// Both records are formatted and logged before any pointer check, so the log shows what the caller
// sent even for a call that is then refused.
void LogSetPrintParameter2Records(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo) {
  char text[512];
  FormatQX4PrinterParams2(setP2, text, sizeof text);
  WriteLog(kLogInfo, "    [setP2] %s\r\n", text);
  FormatQXDIDinfo(pIDInfo, text, sizeof text);
  WriteLog(kLogInfo, "    [pIDInfo] %s\r\n", text);
}

// Whether the device behind the slot of `usbNo` is of `series`: the caller
// names the printer, and a setting must not land on another printer of the
// series.
bool IsSlotOfSeries(int16_t usbNo, int16_t series) {
  char hardwareId[kDevicePathSize] = {};
  // `usbNo % kPrinterSlots` maps a deck's logical slot back to its device's slot, so both decks of
  // a dual-deck unit are matched against the same device's hardware ID.
  GetDeviceHardwareId(hardwareId, usbNo % kPrinterSlots);
  // The printer ID comes from the device's own hardware ID, not from the caller's record, so the
  // caller's claimed model cannot stand in for the device actually present.
  return GetSeriesID(GetPrinterIDFromDeviceId(hardwareId)) == series;
}

}  // namespace

QX_API int32_t QX_CALL QXU4SetPrintParameter2(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo) {
  const QueryRoute& route = query_routes::kSetPrintParameter2;
  // The START line is logged before the records and before the checks.
  WriteLog(kLogInfo, "%s\r\n", "QXU4SetPrintParameter2 >> START >>");
  LogSetPrintParameter2Records(setP2, pIDInfo);
  if (setP2 == nullptr || pIDInfo == nullptr) {
    // The refusal line shows both pointer values as integers, followed by the shared refusal line
    // from LogPointerRefusal.
    WriteLog(kLogTrace, "%s Error : CheckParam NG [setP2:%" PRIdPTR ", pIDInfo:%" PRIdPTR "]\r\n", route.name,
             PointerValue(setP2), PointerValue(pIDInfo));
    LogPointerRefusal(route.name);
    return Error_FuncParamError;
  }
  // Both paths exist here: the engine's member, or the controller sending the second parameter
  // record.
  return RouteQuery(
      route, *pIDInfo, [&](CDllFunc& engine) { return engine.Func_QXU4SetPrintParameter2(setP2, pIDInfo); },
      [&](CUSBPrinterCtrl4k& controller) { return CommandResult(controller, controller.SendPrinterParams2(setP2)); });
}

QX_API int32_t QX_CALL QXU4SetPrinterNumber(const QX4PrinterNumber* pNumber, const QXDIDinfo* pIDInfo) {
  // Only device slots below kPrinterSlots are accepted, so a deck's logical slot is refused. A
  // negative usbNo is not refused by this check.
  if (pNumber == nullptr || pIDInfo == nullptr || pIDInfo->usbNo >= kPrinterSlots) return Error_FuncParamError;
  // The empty engine handler leaves the controller as the only path for the printer number.
  return RouteQuery(query_routes::kSetPrinterNumber, *pIDInfo, {}, [&](CUSBPrinterCtrl4k& controller) {
    return CommandResult(controller, controller.SetPrinterNumber(pNumber));
  });
}

QX_API int32_t QX_CALL QXU4GetPrinterNumber(QX4PrinterNumber* pNumber, const QXDIDinfo* pIDInfo) {
  if (pNumber == nullptr || pIDInfo == nullptr || pIDInfo->usbNo >= kPrinterSlots) return Error_FuncParamError;
  return RouteQuery(query_routes::kGetPrinterNumber, *pIDInfo, {}, [&](CUSBPrinterCtrl4k& controller) {
    return CommandResult(controller, controller.GetPrinterNumber(pNumber));
  });
}

QX_API int32_t QX_CALL QXU4SetContrastTable(const uint8_t* pTable, const QXDIDinfo* pIDInfo) {
  // Contrast tables follow the same rules as the printer number: a device slot only, and
  // controller only.
  if (pTable == nullptr || pIDInfo == nullptr || pIDInfo->usbNo >= kPrinterSlots) return Error_FuncParamError;
  return RouteQuery(query_routes::kSetContrastTable, *pIDInfo, {}, [&](CUSBPrinterCtrl4k& controller) {
    return CommandResult(controller, controller.SetContrastTable(pTable));
  });
}

QX_API int32_t QX_CALL QXU4GetContrastTable(uint8_t* pTable, const QXDIDinfo* pIDInfo) {
  if (pTable == nullptr || pIDInfo == nullptr || pIDInfo->usbNo >= kPrinterSlots) return Error_FuncParamError;
  // The table is written into the caller's buffer by the controller, so the caller sets its size.
  return RouteQuery(query_routes::kGetContrastTable, *pIDInfo, {}, [&](CUSBPrinterCtrl4k& controller) {
    return CommandResult(controller, controller.GetContrastTable(pTable));
  });
}

QX_API int32_t QX_CALL QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                                const QXDIDinfo* pIDInfo) {
  if (pChanged == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  const QueryRoute& route = query_routes::kChangeInitialSetting;
  const int16_t series = GetSeriesID(pIDInfo->printerID);
  // A series without an engine for this route is refused before the slot is looked at.
  if (!InSeries(route.engineSeries, series)) return Error_NotSupported;
  // The printer comes before its engine: a missing printer is reported as such even for a series
  // whose engine cannot be made.
  if (pIDInfo->usbNo < 0 || pIDInfo->usbNo >= kLogicalSlots) return Error_FuncParamError;
  if (!IsSlotOfSeries(pIDInfo->usbNo, series)) return Error_DeviceNotFound;
  *pChanged = 0;
  // A fresh record carries only the slot and printer ID, so no other field of the caller's record
  // reaches the engine, and the engine is given this copy.
  QXDIDinfo printer = {};
  printer.usbNo = pIDInfo->usbNo;
  printer.printerID = pIDInfo->printerID;
  return RouteQuery(
      route, printer,
      [&](CDllFunc& engine) {
        return engine.Func_QXU4ChangeInitialSetting(settingKind, settingValue, pChanged, &printer);
      },
      {});
}
