// The A interface's print parameters for the older 4-series printers: the QXUA records checked and
// sent as the printer's series takes them, after its memory has been checked.
#include "api/export_call.h"
#include "api/qxua/qxua_records_4k.h"
#include "api/series4/qxu4_controller.h"
#include "engines/print_data.h"
#include "engines/record_checks.h"
#include "link/link_globals.h"
#include "link/model_tables.h"
#include "link/printer_info_list.h"
#include "link/qxa_record_versions.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/usb_no.h"
#include "platform/clock.h"

namespace {

using namespace qx::printctl;
namespace plat = qx::plat;

constexpr int16_t kSeries8 = 8;
constexpr int16_t kSeries12 = 12;
constexpr int16_t kOvercoatGlossy = 257;

bool IsMultipanelCapable(const QXDIDinfo& id) {
  PrinterInfo info{};
  info.mediaType = -1;
  g_printerInfoList.GetPrinterInfo(id, info);
  return (info.printerCode01 & kMultipanelCodeBit) != 0;
}

// The parameters as the series takes them: 0 or the error.
int32_t SendParameters(CUSBPrinterCtrl4k& controller, int16_t series, const QXAPrinterParams& setP,
                       const QXAImageEffectParams& piep) {
  if (series == kSeries8) {
    return controller.SendPrinterParamsA(&setP, &piep) ? Error_NoError : controller.GetLastError();
  }
  if (series == kSeries12) {
    // This call never selects matte: the over-coat is sent glossy. The caller's record is copied only
    // as far as its version holds it.
    QXAImageEffectParams sent = VersionedCopy(&piep);
    if (sent.ver >= kEffectVersionOvercoat) sent.overcoatMode = kOvercoatGlossy;
    const int16_t printerID = controller.printerID;
    return controller.SendPrinterParams47(&setP, &sent, &printerID) ? Error_NoError : controller.GetLastError();
  }
  CPrintData data;
  if (const int32_t failed = data.SetPrinterParams_A(&setP); failed != Error_NoError) return failed;
  if (const int32_t failed = data.SetImageEffectParams_A(&piep, series); failed != Error_NoError) return failed;
  QX4PrinterParams params4{};
  data.GetPrinterParams_4fromA(&params4);
  return controller.SendPrinterParams4k(&params4, controller.printerID) ? Error_NoError : controller.GetLastError();
}

}  // namespace

QX_API int32_t QX_CALL QXUASetPrintParameter(const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                                             int32_t memClear, int32_t* pmeminfo, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  if (pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo) || setP == nullptr ||
      !CheckQXAPrinterParams(setP, pIDInfo->printerID) || (piep != nullptr && !CheckQXAImageEffectParams(piep))) {
    return Error_FuncParamError;
  }
  const int16_t series = GetSeriesID(pIDInfo->printerID);
  if (!IsQxuaSeries4k(series)) return Error_NotSupported;
  if (series == kSeries12 && AsksMultipanel(*setP) && !IsMultipanelCapable(*pIDInfo)) return Error_FuncParamError;

  CUSBPrinterCtrl4k controller(pIDInfo->usbNo);
  if (const Opened4k opened = OpenChecked4k(controller, *pIDInfo, {}); opened.failed != OpenStep4k::kNone) {
    return opened.result;
  }
  uint16_t wmi = 0;
  if (!controller.ReleaseMemory() || !controller.GetMemoryStatusData(&wmi)) return controller.GetLastError();
  if (pmeminfo != nullptr) *pmeminfo = wmi & kMemoryFrames;
  // The rule reads the record in force: without the caller's, the empty one.
  const EffectParamsInForce effect(piep);
  const bool needsFreeMemory = (series == 5 || series == 6) && effect.get().printMode == kPrintModeFineA;
  if (series != kSeries8 && IsMemoryRefused(wmi, needsFreeMemory)) return Error_Printing_Busy;
  if (const int32_t failed = SendParameters(controller, series, *setP, effect.get()); failed != Error_NoError) {
    return failed;
  }
  if (memClear == 0) return Error_NoError;
  if (!controller.MemoryClear()) return controller.GetLastError();
  plat::Sleep(kMemoryClearPause);
  return Error_NoError;
}
