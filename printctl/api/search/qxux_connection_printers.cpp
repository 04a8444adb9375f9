// The connection search: every supported device gets its slot and is listed without being asked
// anything; QXU4GetQXDIDinfo identifies the listed printers afterwards.
#include "api/export_call.h"
#include "api/search/id_info_listing.h"
#include "api/search/printer_identification.h"
#include "profile/build_exports.h"
#include "link/device_path_table.h"
#include "link/model_tables.h"
#include "link/usb_devices.h"
#include "platform/cancel_deferral.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr ListingExportNames kConnectionNames{"QXUXConnectionPrinters", "pIDInfoQX", "infoSizeQX", "SizeNeededQX",
                                              "infoNumQX"};

void ConnectDevice(int32_t index, IDInfoList& list) {
  char hardwareId[kDevicePathSize] = {};
  char path[kDevicePathSize] = {};
  if (GetUsbDeviceInfo(index, hardwareId, path) == 0 || !IsSupportedDeviceId(hardwareId)) return;
  const int32_t usbNo = RegisterDevicePath(path, hardwareId);
  if (usbNo < 0 || list.IsFull()) return;
  // A device of these families may be a dual-deck unit: its slot is listed with both deck slots,
  // which QXU4GetQXDIDinfo fills in or marks as absent.
  QXDIDinfo slots[kRecordsPerDualDeckUnit] = {};
  const uint32_t listed = IsDeckEngineFamily(GetPrinterIDFromDeviceId(hardwareId)) ? kRecordsPerDualDeckUnit : 1;
  for (uint32_t i = 0; i < listed; ++i) slots[i].usbNo = static_cast<int16_t>(usbNo + i * kPrinterSlots);
  list.Add(std::span<const QXDIDinfo>(slots, listed));
}

}  // namespace

QX_PRINTCTL_END

QX_API int32_t QX_CALL QXUXConnectionPrinters(QXDIDinfo* pIDInfoQX, uint32_t infoSizeQX, uint32_t* SizeNeededQX,
                                              uint32_t* infoNumQX) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (!StartListingExport(kConnectionNames, pIDInfoQX, infoSizeQX, SizeNeededQX, infoNumQX))
    return Error_FuncParamError;
  if constexpr (BuildProfile::kHasSendImagePrintLock) {
    if (const int32_t refused = RefuseWhileSending(kConnectionNames); refused != Error_NoError) return refused;
  }

  IDInfoList list;
  const int32_t devices = GetUsbDeviceCount();
  for (int32_t index = 0; index < devices; ++index) ConnectDevice(index, list);
  return DeliverListing(kConnectionNames, list, pIDInfoQX, infoSizeQX, SizeNeededQX, infoNumQX);
}
