// Changes the two initial settings of a printer of the 23 family. The printer must be connected: its
// device is looked for among the devices present, as a member of the printer id's family, at the slot
// the caller names.
#include "api/export_call.h"
#include "api/second/query_routes_four_families.h"
#include "engines/dll_func.h"
#include "link/device_path_table.h"
#include "link/model_tables.h"
#include "link/qxddat.h"
#include "link/usb_devices.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

// The two values a setting takes.
constexpr int32_t kSettingOff = 0;
constexpr int32_t kSettingOn = 128;

// The logical slots of the search: a device's slot, and 32 and 64 above it for the decks of a
// dual-deck unit.
constexpr int32_t kLogicalSlots = 3 * kPrinterSlots;

bool IsSettingValue(int32_t value) { return value == kSettingOff || value == kSettingOn; }

// The printer id a device of the printer's family is listed with before its engine tells the model.
int16_t ListedFamilyID(int16_t printerID) {
  if (printerID >= 31 && printerID <= 34) return 31;
  if ((printerID >= 35 && printerID <= 38) || (printerID >= 2140 && printerID <= 2143)) return 35;
  return printerID;
}

// The slot of the connected device of `family` at the physical slot `usbNo`, each device's path
// registered on the way; -1 when there is none.
int32_t FindConnectedSlot(int16_t family, int32_t usbNo) {
  const int32_t devices = GetUsbDeviceCount();
  for (int32_t index = 0; index < devices; ++index) {
    char hardwareId[kDevicePathSize] = {};
    char path[kDevicePathSize] = {};
    GetUsbDeviceInfo(index, hardwareId, path);
    const int16_t deviceID = GetPrinterIDFromDeviceId(hardwareId);
    if (deviceID == -1) continue;
    const int32_t slot = RegisterDevicePath(path, hardwareId);
    if (slot < 0) continue;
    if (deviceID == family && slot == usbNo) return slot;
  }
  return -1;
}

}  // namespace

QX_API int32_t QX_CALL QXU4ChangeInitialSetting(int32_t setting1, int32_t setting2, int32_t* written,
                                                const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  if (written == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
  if (!IsSettingValue(setting1) || !IsSettingValue(setting2)) return Error_FuncParamError;
  // The caller names the printer by its slot, so that a setting never lands on another printer of the
  // family; a deck's logical slot names its unit's device.
  if (pIDInfo->usbNo < 0 || pIDInfo->usbNo >= kLogicalSlots) return Error_FuncParamError;
  const int32_t slot = FindConnectedSlot(ListedFamilyID(pIDInfo->printerID), pIDInfo->usbNo % kPrinterSlots);
  if (slot < 0) return Error_DeviceNotFound;
  *written = 0;
  QXDIDinfo printer = {};
  printer.usbNo = static_cast<int16_t>(slot);
  printer.printerID = pIDInfo->printerID;
  return RouteQuery(
      query_routes::kChangeInitialSetting, printer,
      [&](CDllFunc& engine) { return engine.Func_QXU4ChangeInitialSetting(setting1, setting2, written, &printer); },
      {});
}
