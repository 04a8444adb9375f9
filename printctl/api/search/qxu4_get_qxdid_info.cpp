// Identifies the printers of a list of slots, as QXUXConnectionPrinters listed them: the records
// are rewritten in place, and each printer's information is kept for every process.
#include <algorithm>
#include <cstring>
#include <memory>

#include "api/export_call.h"
#include "api/search/id_info_listing.h"
#include "api/search/id_info_log.h"
#include "api/library_globals.h"
#include "api/search/printer_identification.h"
#include "api/sorter/sorter_links.h"
#include "engines/dll_func.h"
#include "engines/dll_func_factory.h"
#include "engines/family23/dual_deck_listing.h"
#include "profile/build_exports.h"
#include "link/device_path_table.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/printer_info_list.h"

QX_PRINTCTL_BEGIN

namespace {

// A printer failed its identification or its pipes did not open; the other records are still filled.
constexpr int32_t kErrorIdentification = 105;

void LogRecordsAndCount(const QXDIDinfo* records, uint32_t count) {
  LogIDInfoRecords("pIDInfoQX", records, count);
  WriteLog(kLogInfo, "    [infoNumQX] %d\r\n", static_cast<int32_t>(count));
}

// Records i + 1 and i + 2 belong to a dual-deck unit at record i: its two decks, or absent for a
// single-deck printer. Only the records within the caller's count are written.
void WriteDeckRecords(QXDIDinfo* records, uint32_t count, uint32_t i) {
  const uint32_t listed = std::min<uint32_t>(kRecordsPerDualDeckUnit, count - i);
  QXDIDinfo units[kRecordsPerDualDeckUnit];
  if (ExpandDualDeckIDInfo(records[i], units)) {
    std::copy(units, units + listed, records + i);
  } else {
    for (uint32_t k = 1; k < listed; ++k) records[i + k].printerID = -1;
  }
}

// Identifies record i; returns how many records it covered.
uint32_t IdentifyRecord(QXDIDinfo* records, uint32_t count, uint32_t i, int32_t& result) {
  QXDIDinfo& record = records[i];
  std::memset(record.serialNo, 0, sizeof record.serialNo);
  record.mediaType = 0;
  PrinterInfo info;
  InitPrinterInfo(info);
  const int32_t usbNo = record.usbNo;

  char hardwareId[kDevicePathSize] = {};
  GetDeviceHardwareId(hardwareId, usbNo);
  record.printerID = GetPrinterIDFromDeviceId(hardwareId);
  if (record.printerID == -1) return 1;

  if (IsSingleEngineFamily(record.printerID) || IsDeckEngineFamily(record.printerID)) {
    // A record whose engine cannot be built is left as its USB ids name it.
    const bool deckFamily = IsDeckEngineFamily(record.printerID);
    std::unique_ptr<CDllFunc> engine = CreateDllFuncObj(record.printerID);
    if (!engine) return 1;
    const int32_t identified = engine->GetKAIDinfo(&record, &info);
    engine.reset();
    bool store = true;
    if (deckFamily && identified != Error_NoError) {
      WriteLog(kLogTrace, "QXU4GetQXDIDinfo Error : GetQXDIDinfo NG [i:%d]\r\n", static_cast<int32_t>(i));
      if constexpr (BuildProfile::kSearch.reportsEngineFailure) {
        result = kErrorIdentification;
        store = false;
      }
    }
    if (deckFamily) WriteDeckRecords(records, count, i);
    if (store) g_printerInfoList.SetPrinterInfo(usbNo, info);
    return deckFamily ? kRecordsPerDualDeckUnit : 1;
  }

  if (GetPrinterCapability(record.printerID, kCapServedByQXU4) != 0) {
    switch (Identify4kPrinter(record, info, BuildProfile::kSearch.asksOnAfterUnknownCode)) {
      case Identity4k::kOpenFailed:
        result = kErrorIdentification;
        WriteLog(kLogTrace, "QXU4GetQXDIDinfo Error : OpenPort NG [i:%d]\r\n", static_cast<int32_t>(i));
        if constexpr (BuildProfile::kSearch.storesFailedIdentifications) g_printerInfoList.SetPrinterInfo(usbNo, info);
        return 1;
      case Identity4k::kVariantUnknown:
        return 1;
      case Identity4k::kRecognised:
      case Identity4k::kCodeUnknown:
        break;
    }
  }
  g_printerInfoList.SetPrinterInfo(usbNo, info);
  return 1;
}

}  // namespace

QX_PRINTCTL_END

QX_API int32_t QX_CALL QXU4GetQXDIDinfo(QXDIDinfo* pIDInfoQX, uint32_t infoNumQX) {
  const qx::printctl::ExportCall call;
  using namespace qx::printctl;
  WriteLog(kLogInfo, "QXU4GetQXDIDinfo >> START >>\r\n");
  LogRecordsAndCount(pIDInfoQX, infoNumQX);
  if (pIDInfoQX == nullptr) {
    WriteLog(kLogTrace, "QXU4GetQXDIDinfo Error : CheckParam NG [pIDInfoQX:%d]\r\n", 0);
    WriteLog(kLogError, "QXU4GetQXDIDinfo << END << [Error_FuncParamError]\r\n");
    return Error_FuncParamError;
  }

  if constexpr (BuildProfile::kSearch.resetsPrinterInfo) g_printerInfoList.Reset();
  int32_t result = Error_NoError;
  for (uint32_t i = 0; i < infoNumQX;) i += IdentifyRecord(pIDInfoQX, infoNumQX, i, result);
  if constexpr (BuildProfile::kHasConnectPSInfoList) LinkSortersInArray(pIDInfoQX, infoNumQX);

  WriteLog(kLogError, "QXU4GetQXDIDinfo << END << [%d]\r\n", result);
  LogRecordsAndCount(pIDInfoQX, infoNumQX);
  return result;
}
