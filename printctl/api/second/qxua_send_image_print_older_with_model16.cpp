/*
 * Takes a send-image-print request for an older series and starts its job. The request's records,
 * slot and effect record are checked first. The series' own rules come next: the page canvas for
 * series 10 and the panel series, and matte and multipanel support for the panel series. Only then
 * is the printer's connection checked. The job's frame count is worked out and registered in the
 * shared job tables before its print data is allocated, so an allocation failure must delete that
 * registration again. The job then goes to ListAndStartLegacyJob with the thread procedure chosen
 * by series, and model 16's job uses its own print data class.
 */
#include "api/qxua/qxua_send_image_print_older.h"

#include <cinttypes>
#include <new>

#include "api/legacy_print/legacy_image12.h"
#include "api/legacy_print/legacy_job_start.h"
#include "api/legacy_print/legacy_threads.h"
#include "api/qxua/send_image_print_log.h"
#include "engines/print_data.h"
#include "engines/record_checks.h"
#include "link/job_info_table.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/record_formatters.h"
#include "link/usb_devices.h"
#include "link/usb_no.h"
#include "link/second/job_info_two_slots.h"
#include "link/second/printer_info_predicates.h"
#include "api/second/thread_qxa16_print.h"

QX_PRINTCTL_BEGIN

namespace {

// Effect print mode that makes a series 5 or 6 job take both frames of a two-frame printer.
constexpr int16_t kPrintModeTwoFrames = 258;
// Smallest page width that series 10 and the panel series accept; a page of printPixel (4,20) is
// refused.
constexpr int16_t kMinCanvasWidth = 6;
constexpr int16_t kPanelSeries = BuildProfile::kLegacyPanelSeries;
constexpr int16_t kModel16Series = 12;  // printer id 25

// overcoatMode is read only when the record's version is at least kMatteEffectVersion, so an
// older, shorter record is never read at that field.
bool WantsMatte(const QXAImageEffectParams* piep) {
  return piep != nullptr && piep->ver >= BuildProfile::kMatteEffectVersion && piep->overcoatMode == kOvercoatMatte;
}

// The multipanel field counts only on a page that IsMultiPanelPrint accepts; a nonzero value alone
// does not make a multipanel page.
bool WantsMultipanel(const QXAPrinterParams& setP) { return IsMultiPanelPrint(&setP) && setP.multipanel != 0; }

// The page, and what the over-coat series asks of its printer for a matte or multipanel page.
int32_t CheckSeriesRules(int16_t series, const QXAPrinterParams& setP, const QXAImageEffectParams* piep,
                         int32_t usbNo) {
  // Series 10 and the panel series need a width of at least kMinCanvasWidth and a height of at
  // least 1; the refusal logs both values.
  if ((series == 10 || series == kPanelSeries) && (setP.printPixel[0] < kMinCanvasWidth || setP.printPixel[1] < 1)) {
    return RefuseSendImagePrint(Error_FuncParamError, "CheckParam NG [printPixel:(%d,%d)]", setP.printPixel[0],
                                setP.printPixel[1]);
  }
  // Matte and multipanel support are asked of the printer only for the panel series; every other
  // series passes here.
  if (series != kPanelSeries) return 0;
  int32_t matteError = 0;
  // CanPrint_MatteOP fills matteError, and that code is what the caller gets back, so different
  // media can give different refusals.
  if (WantsMatte(piep) && !CanPrint_MatteOP(usbNo, &matteError)) {
    return RefuseSendImagePrint(matteError, "CanPrint_MatteOP NG");
  }
  if (WantsMultipanel(setP) && !CanPrint_MultiPanel(usbNo)) {
    return RefuseSendImagePrint(Error_FuncParamError, "CanPrint_MultiPanel NG");
  }
  return 0;
}

// A printer of one frame gives each job its whole memory.
int32_t UsedFrames(int16_t series, const QXAPrinterParams& setP, const QXAImageEffectParams* piep,
                   int16_t printerID) {
  // This check comes first, so a printer whose frame count is not 2 gives 2 whatever the series or
  // page.
  if (GetFrameCount(printerID) != 2) return 2;
  // piep may be null; without an effect record the two-frame print mode is never asked for.
  if ((series == 5 || series == 6) && piep != nullptr && piep->printMode == kPrintModeTwoFrames) return 2;
  if (series != kPanelSeries) return 1;
  if (WantsMatte(piep)) return 2;
  // Only the two full panel page sizes take both frames: 1868 × 5448 and 1868 × 3652. A 1868 ×
  // 1200 page of panels takes 1.
  const bool fullPanelPage = setP.printPixel[0] == 1868 && (setP.printPixel[1] == 5448 || setP.printPixel[1] == 3652);
  return WantsMultipanel(setP) && fullPanelPage ? 2 : 1;
}

// usedFrameNum is in and out. Mode 2 with sendOnPrn 0 overrides it to 2 (the whole memory) and
// registers through RegistJobInfo2. Every other call keeps the computed count and uses
// RegistJobInfo. The busy refusal logs the value after this override.
bool Register(const QXDIDinfo& printer, int32_t& jobSeqId, int32_t& usedFrameNum, int32_t mode, int32_t sendOnPrn) {
  if (mode != kSendImagePrintMode2) return RegistJobInfo(printer, jobSeqId, usedFrameNum);
  if (sendOnPrn == 0) usedFrameNum = 2;
  return RegistJobInfo2(printer, jobSeqId, usedFrameNum);
}

// A series with no case gets nullptr; the choice of what to do with it is left to
// ListAndStartLegacyJob.
plat::ThreadProc ThreadOf(int16_t series) {
  switch (series) {
    case 4: return &thread_QXA4PrintSeries4;
    case 8: return &thread_QXA4PrintSeries8;
    case kModel16Series: return &thread_QXA16Print;
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case kPanelSeries: return &thread_QXA4Print;
    default: return nullptr;
  }
}

}  // namespace

// Each check returns through RefuseSendImagePrint before anything is registered, so a refused call
// leaves no job behind.
int32_t SendImagePrintOlderSeries(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                  const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                  int32_t nJid, const QXDIDinfo* pIDInfo, int32_t mode, int32_t sendOnPrn) {
  // A negative slot indexes the shared tables as badly as one above 31.
  if (!CheckQXDBandImageParams(pBandImage) || pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo) ||
      !CheckQXAPrinterParams(setP)) {
    // Only pointer values are logged here, because any of the three records may be null.
    return RefuseSendImagePrint(Error_FuncParamError,
                                "CheckParam NG [pBandImage:%" PRIdPTR ", pIDInfo:%" PRIdPTR ", setP:%" PRIdPTR "]",
                                PointerValue(pBandImage), PointerValue(pIDInfo), PointerValue(setP));
  }
  // The effect record is optional; it is checked only when given.
  if (piep != nullptr && !CheckQXAImageEffectParams(piep)) {
    return RefuseSendImagePrint(Error_FuncParamError, "CheckQXAImageEffectParams NG");
  }
  // The series comes from the record's printer id, not from the device, so the page rules follow
  // the id the caller named.
  const int16_t series = GetSeriesID(pIDInfo->printerID);
  if (const int32_t refused = CheckSeriesRules(series, *setP, piep, pIDInfo->usbNo); refused != 0) return refused;
  // The connection is checked only after the parameter and series rules pass.
  if (!IsConnectPrinter(pIDInfo->usbNo)) return RefuseSendImagePrint(Error_DeviceNotFound, "IsConnectPrinter NG");

  // The count goes to Register, which may still change it for the second mode.
  int32_t usedFrameNum = UsedFrames(series, *setP, piep, pIDInfo->printerID);
  int32_t jobSeqId = 0;
  // A refusal here means the printer's job places are full for this mode; nothing was allocated
  // yet.
  if (!Register(*pIDInfo, jobSeqId, usedFrameNum, mode, sendOnPrn)) {
    return RefuseSendImagePrint(Error_Printing_Busy, mode == kSendImagePrintMode2
                                                          ? "RegistJobInfo2 NG [usedFrameNum:%d]"
                                                          : "RegistJobInfo NG [usedFrameNum:%d]",
                                usedFrameNum);
  }
  // Model 16's job also owns the port and command set its thread opens.
  CPrintData* job = series == kModel16Series ? new (std::nothrow) CPrintData16() : new (std::nothrow) CPrintData();
  // The job registered above is deleted again, so a failed allocation does not keep a place in the
  // printer's queue.
  if (job == nullptr) {
    DeleteJobInfo(pIDInfo->usbNo, jobSeqId);
    return RefuseSendImagePrint(Error_MemAllocError, "MemoryAlloc NG [SeriesID:%d]", series);
  }
  // Ownership of job passes here together with the sequence id the registration gave it.
  return ListAndStartLegacyJob(job, jobSeqId, pfncb, pIDInfo, nJid, memClear, series, setP, pBandImage, piep,
                               ThreadOf(series));
}

QX_PRINTCTL_END
