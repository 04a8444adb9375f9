// Changes an initial setting of the newest series' printer the caller names.
// The second build takes api/second/qxu4_change_initial_setting23.cpp in place of this file.
#include "api/export_call.h"
#include "api/query/query_routes.h"
#include "engines/dll_func.h"
#include "link/device_path_table.h"
#include "link/model_tables.h"
#include "link/qxddat.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

// The logical slots of the search: a device's slot, and 32 and 64 above it for
// the decks of a dual-deck unit.
constexpr int32_t kLogicalSlots = 3 * kPrinterSlots;

// Whether the device behind the slot of `usbNo` is of `series`: the caller
// names the printer, and a setting must not land on another printer of the
// series.
bool IsSlotOfSeries(int16_t usbNo, int16_t series) {
  char hardwareId[kDevicePathSize] = {};
  GetDeviceHardwareId(hardwareId, usbNo % kPrinterSlots);
  return GetSeriesID(GetPrinterIDFromDeviceId(hardwareId)) == series;
}

}  // namespace

QX_API int32_t QX_CALL QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                                const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  if (pChanged == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  const QueryRoute& route = query_routes::kChangeInitialSetting;
  const int16_t series = GetSeriesID(pIDInfo->printerID);
  if (!InSeries(route.engineSeries, series)) return Error_NotSupported;
  // The printer comes before its engine: a missing printer is reported as such even for a series
  // whose engine cannot be made.
  if (pIDInfo->usbNo < 0 || pIDInfo->usbNo >= kLogicalSlots) return Error_FuncParamError;
  if (!IsSlotOfSeries(pIDInfo->usbNo, series)) return Error_DeviceNotFound;
  *pChanged = 0;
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
