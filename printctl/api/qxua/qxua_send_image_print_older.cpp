// The second build takes api/second/qxua_send_image_print_older_with_model16.cpp in place of this file.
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
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/printer_info_list.h"
#include "link/qxa_record_versions.h"
#include "link/record_formatters.h"
#include "link/usb_devices.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int16_t kPrintModeTwoFrames = 258;
constexpr int16_t kMediaTypeMatteReady = 0x80;
constexpr uint8_t kMatteBackInfo = 64;
constexpr int32_t kResultMatteNotSupported = 301;
constexpr int32_t kResultMatteMediaNotSupported = 302;
constexpr int32_t kMaxSorterJobNo = 0x7FFF;
// A canvas-series page narrower than this, or with no rows, is refused before any printer lookup.
constexpr int16_t kMinCanvasWidth = 6;

// Series 12 and 13 are both canvas and panel series; 10 is a canvas series only.
bool IsCanvasSeries(int16_t series) { return series == 10 || series == 12 || series == 13; }
bool IsPanelSeries(int16_t series) { return series == 12 || series == 13; }

// A null effect record never asks for matte.
bool WantsMatte(const QXAImageEffectParams* piep) { return piep != nullptr && piep->overcoatMode == kOvercoatMatte; }

// Multipanel is requested only when the flag bit and a nonzero multipanel field are both present;
// either one alone counts as no request.
bool WantsMultipanel(const QXAPrinterParams& setP) {
  return (setP.flags1 & kFlagMultipanel) != 0 && setP.multipanel != 0;
}

// The series' own rules: the page and the sorter's job number, matte and multipanel support.
int32_t CheckSeriesRules(int16_t series, const QXAPrinterParams& setP, const QXAImageEffectParams* piep,
                         int32_t nJid, const QXDIDinfo& printer) {
  if (IsCanvasSeries(series) && (setP.printPixel[0] < kMinCanvasWidth || setP.printPixel[1] < 1)) {
    return RefuseSendImagePrint(Error_FuncParamError, "CheckParam NG [printPixel:(%d,%d)]", setP.printPixel[0],
                                setP.printPixel[1]);
  }
  // Only series 13 bounds the job number; every other series accepts any nJid here, including 0
  // and negatives.
  if (series == 13 && (nJid < 1 || nJid > kMaxSorterJobNo)) {
    return RefuseSendImagePrint(Error_FuncParamError, "JobNo NG [nJid:%d]", nJid);
  }
  // Non-panel series pass here and never read the printer info list.
  if (!IsPanelSeries(series)) return 0;
  PrinterInfo info;
  // A printer missing from the list is not refused: its info is reset by InitPrinterInfo, and the
  // checks below run on that.
  if (!g_printerInfoList.GetPrinterInfo(printer, info)) InitPrinterInfo(info);
  // Matte passes outright when mediaType has bit 0x80. Otherwise the code bit must be set (else
  // 301), and then mediaBackInfo must be at least 64 (else 302); e.g. 63 gives 302.
  if (WantsMatte(piep) && (info.mediaType & kMediaTypeMatteReady) == 0) {
    if ((info.printerCode01 & kMatteCodeBit) == 0) {
      return RefuseSendImagePrint(kResultMatteNotSupported, "Matte Not Supported [mediaType:%d, printerCode01:%d]",
                                  info.mediaType, info.printerCode01);
    }
    if (info.mediaBackInfo < kMatteBackInfo) {
      return RefuseSendImagePrint(kResultMatteMediaNotSupported,
                                  "Matte Not Supported [mediaType:%d, printerCode01:%d, mediaBackInfo:%d]",
                                  info.mediaType, info.printerCode01, info.mediaBackInfo);
    }
  }
  // The multipanel check runs after matte, so a matte refusal is the one reported when both fail.
  if (WantsMultipanel(setP) && (info.printerCode01 & kMultipanelCodeBit) == 0) {
    return RefuseSendImagePrint(Error_FuncParamError, "Multipanel Not Supported [printerCode01:%d]",
                                info.printerCode01);
  }
  return 0;
}

// The first matching rule sets the frame count registered for the job. Example: series 12, no
// matte, multipanel requested, ver at least kMultipanelVersion, 1868x3652 gives 2; the same at
// 1868x2000 gives 1.
int32_t UsedFrames(int16_t series, const QXAPrinterParams& setP, const QXAImageEffectParams* piep,
                   int16_t printerID) {
  if (GetFrameCount(printerID) < 2) return 2;
  if ((series == 5 || series == 6) && piep != nullptr && piep->printMode == kPrintModeTwoFrames) return 2;
  if (!IsPanelSeries(series)) return 1;
  if (WantsMatte(piep)) return 2;
  const bool fullPanelPage = setP.printPixel[0] == 1868 && (setP.printPixel[1] == 5448 || setP.printPixel[1] == 3652);
  return setP.ver >= kMultipanelVersion && WantsMultipanel(setP) && fullPanelPage ? 2 : 1;
}

// Every series not listed gets nullptr. The export test expects printers of series 11 and of no
// series (-1) to end in Error_NotSupported with nothing registered.
plat::ThreadProc ThreadOf(int16_t series) {
  switch (series) {
    case 4: return &thread_QXA4PrintSeries4;
    case 8: return &thread_QXA4PrintSeries8;
    case 13: return &thread_QXA4PrintSorter;
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12: return &thread_QXA4Print;
    default: return nullptr;
  }
}

}  // namespace

int32_t SendImagePrintOlderSeries(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                  const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                  int32_t nJid, const QXDIDinfo* pIDInfo, int32_t /*mode*/, int32_t /*sendOnPrn*/) {
  // pIDInfo is tested for null before its usbNo and printerID are read. Any failure here logs all
  // three pointers as numbers, 0 for null.
  if (!CheckQXDBandImageParams(pBandImage) || pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo) ||
      !CheckQXAPrinterParams(setP, pIDInfo->printerID)) {
    return RefuseSendImagePrint(Error_FuncParamError,
                  "CheckParam NG [pBandImage:%" PRIdPTR ", pIDInfo:%" PRIdPTR ", setP:%" PRIdPTR "]",
                  PointerValue(pBandImage), PointerValue(pIDInfo), PointerValue(setP));
  }
  // The effect record is optional; a null piep skips its check and stays null for every later
  // step.
  if (piep != nullptr && !CheckQXAImageEffectParams(piep)) {
    return RefuseSendImagePrint(Error_FuncParamError, "CheckQXAImageEffectParams NG");
  }
  // From here on the records are read from copies as long as the caller's: a record of an older
  // version ends before the later fields.
  const QXAPrinterParams params = VersionedCopy(setP);
  const QXAImageEffectParams effectCopy = piep != nullptr ? VersionedCopy(piep) : QXAImageEffectParams{};
  // The pointer to the local copy keeps null meaning "no effect record" for the helpers below,
  // which test for it.
  const QXAImageEffectParams* effect = piep != nullptr ? &effectCopy : nullptr;
  const int16_t series = GetSeriesID(pIDInfo->printerID);
  // The series rules run before the connection check, so bad parameters are refused even for an
  // unplugged printer.
  if (const int32_t refused = CheckSeriesRules(series, params, effect, nJid, *pIDInfo); refused != 0) return refused;

  if (!IsConnectPrinter(pIDInfo->usbNo)) return RefuseSendImagePrint(Error_DeviceNotFound, "IsConnectPrinter NG");
  QXDIDinfo sorter{};
  // A series 13 job also needs its sorter found in the connect list and connected; either failure
  // answers Error_DeviceNotFound.
  if (series == 13 && (!g_connectPSInfoList.GetConnectPSInfo(*pIDInfo, sorter) || !IsConnectPrinter(sorter.usbNo))) {
    return RefuseSendImagePrint(Error_DeviceNotFound, "IsConnectSorter NG");
  }

  // Frames are counted before registering because RegistJobInfo reserves that many; a registration
  // it cannot make answers Error_Printing_Busy.
  const int32_t usedFrameNum = UsedFrames(series, params, effect, pIDInfo->printerID);
  int32_t jobSeqId = 0;
  if (!RegistJobInfo(*pIDInfo, jobSeqId, usedFrameNum)) {
    return RefuseSendImagePrint(Error_Printing_Busy, "RegistJobInfo NG [usedFrameNum:%d]", usedFrameNum);
  }
  CPrintData* job = new (std::nothrow) CPrintData();
  if (job == nullptr) {
    // The registered job is deleted before refusing, so a failed allocation leaves no slot taken.
    DeleteJobInfo(pIDInfo->usbNo, jobSeqId);
    return RefuseSendImagePrint(Error_MemAllocError, "MemoryAlloc NG [pprtdt:%d]", 0);
  }
  // Only series 13 jobs carry the sorter's record; the others get null.
  job->SetSorterIDInfo(series == 13 ? &sorter : nullptr);
  // The result of starting the job is returned unchanged. It receives the versioned copies and the
  // thread chosen for the series.
  return ListAndStartLegacyJob(job, jobSeqId, pfncb, pIDInfo, nJid, memClear, series, &params, pBandImage, effect,
                               ThreadOf(series));
}

QX_PRINTCTL_END
