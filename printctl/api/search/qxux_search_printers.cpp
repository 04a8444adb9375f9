// The printer search: every supported device gets its slot, is asked what it is, and is listed,
// a dual-deck unit as three printers; what was learned is kept for every process.
#include <memory>

#include "api/export_call.h"
#include "api/search/id_info_listing.h"
#include "api/library_globals.h"
#include "api/search/printer_identification.h"
#include "api/sorter/sorter_links.h"
#include "engines/dll_func.h"
#include "engines/dll_func_factory.h"
#include "engines/family23/dual_deck_listing.h"
#include "profile/build_exports.h"
#include "link/device_path_table.h"
#include "link/model_tables.h"
#include "link/printer_info_list.h"
#include "link/usb_devices.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr ListingExportNames kSearchNames{"QXUXSearchPrinters", "pIDInfo", "infoSize", "SizeNeeded", "infoNum"};

// One device: listed unless it is not supported, gets no slot, or has no engine to identify it.
void SearchDevice(int32_t index, IDInfoList& list) {
  QXDIDinfo record{};
  PrinterInfo info;
  InitPrinterInfo(info);
  bool store = true;

  char hardwareId[kDevicePathSize] = {};
  char path[kDevicePathSize] = {};
  GetUsbDeviceInfo(index, hardwareId, path);
  record.printerID = GetPrinterIDFromDeviceId(hardwareId);
  if (record.printerID == -1) return;
  const int32_t usbNo = RegisterDevicePath(path, hardwareId);
  if (usbNo < 0) return;
  record.usbNo = static_cast<int16_t>(usbNo);

  if (IsSingleEngineFamily(record.printerID) || IsDeckEngineFamily(record.printerID)) {
    // Every model served by an engine has one; a device whose engine cannot be built is skipped.
    std::unique_ptr<CDllFunc> engine = CreateDllFuncObj(record.printerID);
    if (!engine) return;
    store = engine->GetKAIDinfo(&record, &info) == Error_NoError;
  } else if (GetPrinterCapability(record.printerID, kCapServedByQXU4) != 0) {
    store = Identify4kPrinter(record, info, false) != Identity4k::kOpenFailed;
  }
  // The oldest series and the sorter are listed as their USB ids name them. A build that keeps what
  // every listed printer told keeps a failed answer's initial values too.
  store = store || BuildProfile::kSearch.storesFailedIdentifications;

  if (list.IsFull()) return;
  QXDIDinfo units[kRecordsPerDualDeckUnit];
  if (IsDualDeckPrinterID(record.printerID) && ExpandDualDeckIDInfo(record, units)) {
    list.Add(units);
  } else {
    list.Add(record);
  }
  if (store) g_printerInfoList.SetPrinterInfo(usbNo, info);
}

}  // namespace

QX_PRINTCTL_END

QX_API int32_t QX_CALL QXUXSearchPrinters(QXDIDinfo* pIDInfo, uint32_t infoSize, uint32_t* SizeNeeded,
                                          uint32_t* infoNum) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  if (!StartListingExport(kSearchNames, pIDInfo, infoSize, SizeNeeded, infoNum)) return Error_FuncParamError;
  if constexpr (BuildProfile::kHasSendImagePrintLock) {
    if (const int32_t refused = RefuseWhileSending(kSearchNames); refused != Error_NoError) return refused;
  }
  // What a printer told an earlier search is not kept for a printer that answers differently now.
  if constexpr (BuildProfile::kSearch.resetsPrinterInfo) g_printerInfoList.Reset();

  IDInfoList list;
  const int32_t devices = GetUsbDeviceCount();
  for (int32_t index = 0; index < devices; ++index) SearchDevice(index, list);

  if constexpr (BuildProfile::kHasConnectPSInfoList) {
    if (!list.records().empty()) LinkSortersToPrinters(list.records());
  }
  return DeliverListing(kSearchNames, list, pIDInfo, infoSize, SizeNeeded, infoNum);
}
