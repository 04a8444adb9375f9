// The 4-series print control: the print parameters sent after the printer's memory has been checked,
// and the print-out of what was sent. Both leave the memory bits in the caller's word, for
// QXU4CheckPrintEnd to follow the job.
#include <cinttypes>

#include "api/export_call.h"
#include "api/export_step_log.h"
#include "api/series4/qxu4_controller.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/record_formatters.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/usb_no.h"
#include "platform/clock.h"

namespace {

using namespace qx::printctl;
namespace plat = qx::plat;

// QXU4PrintOut refuses this series even when the capability table lets it through.
constexpr int16_t kSorterSeries = 13;

void LogRecord(const char* label, const char* text) { WriteLog(kLogInfo, "    [%s] %s\r\n", label, text); }

void LogIDInfo(const QXDIDinfo* pIDInfo) {
  char text[512];
  FormatQXDIDinfo(pIDInfo, text, sizeof text);
  LogRecord("pIDInfo", text);
}

// The checks both exports share after their pointers: 0 or the refusal, logged.
int32_t CheckSlotAndCapability(const ExportStepLog& log, const QXDIDinfo& id) {
  // Logged with the slot and the highest slot number, then refused as a parameter error.
  if (!IsUsbNo(id.usbNo)) {
    return log.Refuse(Error_FuncParamError, "usbNo > MAX_USBPRINTERNO [usbNo:%d, MAX:%d]", id.usbNo,
                      kMaxUsbPrinterNo);
  }
  // The capability table decides first; a printer it refuses never reaches the series checks
  // below.
  if (GetPrinterCapability(id.printerID, kCapServedByQXU4) == 0) {
    return log.Refuse(Error_NotSupported, "Not Supported [printerID:%d]", id.printerID);
  }
  return Error_NoError;
}

// Opens the printer as both exports do: 0, or the failure, logged.
int32_t Open(const ExportStepLog& log, CUSBPrinterCtrl4k& controller, const QXDIDinfo& id) {
  // Default options: the exact model proves the printer, the control channel is closed after the
  // proof, and the printer id is set only after the port opens.
  const Opened4k opened = OpenChecked4k(controller, id, {});
  switch (opened.failed) {
    case OpenStep4k::kNone:
      return Error_NoError;
    case OpenStep4k::kOpenPort:
      return log.Fail(opened.result, "OpenPort NG");
    case OpenStep4k::kIdentity:
      // Both exports use the exact-model proof, hence this name in the log; a printer of another
      // model gets 201.
      return log.Refuse(opened.result, "CheckIdInfo462 NG");
    case OpenStep4k::kStatus:
      break;
  }
  return log.Fail(opened.result, "ReadStatus NG");
}

int32_t SetPrintParameter(const QX4PrinterParams* setP, int32_t memClear, int32_t* pmeminfo,
                          const QXDIDinfo* pIDInfo) {
  const ExportStepLog log("QXU4SetPrintParameter", true);
  if (setP == nullptr || pIDInfo == nullptr) {
    // Both pointers are logged as numbers, so the log shows which one was missing.
    log.Trace("CheckParam NG [setP:%" PRIdPTR ", pIDInfo:%" PRIdPTR "]", PointerValue(setP), PointerValue(pIDInfo));
    return log.End(Error_FuncParamError);
  }
  if (const int32_t refused = CheckSlotAndCapability(log, *pIDInfo); refused != Error_NoError) return refused;
  const int16_t series = GetSeriesID(pIDInfo->printerID);
  // Capability alone is not enough here: only series 5, 6 and 7 take parameters, so series 8 is
  // refused with SeriesID:8.
  if (series != 5 && series != 6 && series != 7) {
    return log.Refuse(Error_NotSupported, "Not Supported [SeriesID:%d]", series);
  }
  // Stored for QXU4SendImage, which has no setP of its own and sharpens by this mode.
  SetLastPrintMode(pIDInfo->usbNo, setP->printMode);

  CUSBPrinterCtrl4k controller(pIDInfo->usbNo);
  if (const int32_t failed = Open(log, controller, *pIDInfo); failed != Error_NoError) return failed;
  if (!controller.ReleaseMemory()) return log.Fail(controller.GetLastError(), "ReleaseMemory NG");
  uint16_t wmi = 0;
  if (!controller.GetMemoryStatusData(&wmi)) return log.Fail(controller.GetLastError(), "GetMemoryStatusData NG");
  // The frame bits reach the caller before the refusal checks, so even a 102 leaves them: both
  // frames busy put 0xC0 in *pmeminfo.
  if (pmeminfo != nullptr) *pmeminfo = wmi & kMemoryFrames;
  // First come the refusals that hold in every mode: data held, or both frames taken.
  if (IsMemoryRefused(wmi, false)) return log.Refuse(Error_Printing_Busy, "Memory NG [wmi:%d]", wmi);
  // A single taken frame then refuses only mode 1 on series 5 and 6. For example, wmi 0x40 with
  // mode 1 is refused with 102 on series 5, but series 7 goes on.
  if (IsMemoryRefused(wmi, series != 7 && setP->printMode == kPrintModeFine)) {
    return log.Refuse(Error_Printing_Busy, "Memory NG [wmi:%d, printMode:%d]", wmi, kPrintModeFine);
  }
  if (!controller.SendPrinterParams4k(setP, pIDInfo->printerID)) {
    return log.Fail(controller.GetLastError(), "SendPrinterParams4k NG");
  }
  // The pause follows the clear attempt whether or not it succeeded, and only then is the result
  // looked at.
  if (memClear != 0) {
    const bool cleared = controller.MemoryClear();
    plat::Sleep(kMemoryClearPause);
    if (!cleared) return log.Fail(controller.GetLastError(), "MemoryClear NG");
  }
  return log.Succeeded();
}

int32_t PrintOut(int32_t* pmeminfo, const QXDIDinfo* pIDInfo) {
  const ExportStepLog log("QXU4PrintOut", true);
  if (pIDInfo == nullptr) {
    log.Trace("CheckParam NG [pIDInfo:%" PRIdPTR "]", PointerValue(pIDInfo));
    return log.End(Error_FuncParamError);
  }
  if (const int32_t refused = CheckSlotAndCapability(log, *pIDInfo); refused != Error_NoError) return refused;
  const int16_t series = GetSeriesID(pIDInfo->printerID);
  if (series == kSorterSeries) return log.Refuse(Error_NotSupported, "Not Supported [SeriesID:%d]", series);

  CUSBPrinterCtrl4k controller(pIDInfo->usbNo);
  if (const int32_t failed = Open(log, controller, *pIDInfo); failed != Error_NoError) return failed;
  // The caller's low 16 bits are kept and the current frame bits are put above them: 0x40 in with
  // flags 0xC0 gives 0x00C00040. QXU4CheckPrintEnd takes this word back as its meminfo.
  if (pmeminfo != nullptr) {
    uint16_t flags = 0;
    if (!controller.GetMemoryStatusData(&flags)) return log.Fail(controller.GetLastError(), "GetMemoryStatusData NG");
    const uint32_t low = static_cast<uint32_t>(*pmeminfo) & 0xFFFFu;
    *pmeminfo = static_cast<int32_t>(low | (static_cast<uint32_t>(flags & kMemoryFrames) << 16));
  }
  // The memory bits are read before the print-out command, so the word shows the frames busy at
  // that moment.
  if (!controller.PrintOut_4k(pIDInfo->printerID)) return log.Fail(controller.GetLastError(), "PrintOut NG");
  return log.Succeeded();
}

void LogMemInfo(int32_t result, const int32_t* pmeminfo) {
  // Only a successful call that was given a word logs it, so a refused call writes no [meminfo]
  // line.
  if (result == Error_NoError && pmeminfo != nullptr) WriteLog(kLogInfo, "    [meminfo] %d\r\n", *pmeminfo);
}

}  // namespace

QX_API int32_t QX_CALL QXU4SetPrintParameter(const QX4PrinterParams* setP, int32_t memClear, int32_t* pmeminfo,
                                             const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  // Logs the start and every argument before any check, so even a call refused at once leaves its
  // arguments in the log.
  WriteLog(kLogInfo, "%s\r\n", "QXU4SetPrintParameter >> START >>");
  char text[512];
  FormatQX4PrinterParams(setP, text, sizeof text);
  LogRecord("setP", text);
  WriteLog(kLogInfo, "    [memClear] %d\r\n", memClear);
  WriteLog(kLogInfo, "    [pmeminfo] %" PRIdPTR "\r\n", PointerValue(pmeminfo));
  LogIDInfo(pIDInfo);
  const int32_t result = SetPrintParameter(setP, memClear, pmeminfo, pIDInfo);
  LogMemInfo(result, pmeminfo);
  return result;
}

QX_API int32_t QX_CALL QXU4PrintOut(int32_t* pmeminfo, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  // Logs the start and the arguments first, so a refused call leaves them in the log too.
  WriteLog(kLogInfo, "%s\r\n", "QXU4PrintOut >> START >>");
  WriteLog(kLogInfo, "    [pmeminfo] %" PRIdPTR "\r\n", PointerValue(pmeminfo));
  LogIDInfo(pIDInfo);
  const int32_t result = PrintOut(pmeminfo, pIDInfo);
  LogMemInfo(result, pmeminfo);
  return result;
}
