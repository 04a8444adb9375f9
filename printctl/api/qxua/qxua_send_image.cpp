// The A interface's image send for the older 4-series printers: the band converted by the QXUA
// records and put into the printer's memory, 24-bit for series 5 to 9, as a 12-bit page for series 10
// and 12.
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "api/export_call.h"
#include "api/export_step_log.h"
#include "api/oldest/qxux_image_prep.h"
#include "api/qxua/qxua_records_4k.h"
#include "api/series4/qxu4_controller.h"
#include "engines/print_data.h"
#include "engines/record_checks.h"
#include "imaging/band_image.h"
#include "imaging/color_table_3d_loader.h"
#include "imaging/image_filter.h"
#include "imaging/wmam_utility.h"
#include "link/api_error.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/printable_page.h"
#include "link/printer_info_list.h"
#include "link/record_formatters.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/usb_no.h"

namespace {

using namespace qx::printctl;
using qx::CImageFilter;
using qx::WMAMParams;

// The WMAM code used when no effect record is given, and the code that replaces it for a
// multipanel print on series 12.
constexpr int16_t kWmamCodeDefault = 257;
constexpr int16_t kWmamCodeMultipanel = 259;
// The smallest print size series 10 and 12 accept, 6 pixels wide and 1 high; smaller sizes are
// refused before the printer is opened.
constexpr int16_t kMinPageWidth = 6;
constexpr int16_t kMinPageHeight = 1;

// Series 10 and 12 take a 12-bit page built at the print size; the other 4k series take the 24-bit
// band as given.
bool Is12BitSeries(int16_t series) { return series == 10 || series == 12; }

// A band whose pixels the call allocated; freed with it.
struct OwnedBand {
  QXDBandImageParams band{};
  OwnedBand() = default;
  OwnedBand(const OwnedBand&) = delete;
  OwnedBand& operator=(const OwnedBand&) = delete;
  // Releases whatever CreateCopy, CreateCopyPaperSize or CreateBandImage16 put into the band, on
  // every return path.
  ~OwnedBand() { qx::DeleteBandImage(&band); }
};

// What the caller's effect record asks of the image, read through a job record of the call's own.
struct EffectChoice {
  // A value of -1 or null means not asked; setting any one of them makes the send convert a copy
  // of the band.
  int16_t selection = -1;
  int16_t sharpness0 = -1;
  int16_t sharpness1 = -1;
  int16_t lineLevel = -1;
  const uint8_t* lut = nullptr;
};

// Sends the band as 24-bit pixels. Without an effect record every choice stays unset, so the
// caller's band goes out as it is, with no copy and no conversion. With a record, it is read
// through a CPrintData of its own. Any selection, table, sharpness or line level then makes the
// pixels be copied into `work` and filtered there before the send.
int32_t SendImage24(const ExportStepLog& log, CUSBPrinterCtrl4k& controller, const QXDBandImageParams& band,
                    const QXAImageEffectParams* piep, int16_t series) {
  CPrintData effect;
  EffectChoice choice;
  bool fine = false;
  if (piep != nullptr) {
    if (const int32_t failed = effect.SetImageEffectParams_A(piep, series); failed != Error_NoError) {
      return log.Fail(failed, "SetImageEffectParams_A NG");
    }
    choice = {effect.GetDLLColorTabel(), effect.GetSharpness0(), effect.GetSharpness1(), effect.GetLineSharpness(),
              effect.lutCopy.get()};
    // The filter receives fine mode as 1 and every other print mode as 0.
    fine = piep->printMode == kPrintModeFineA;
  }
  WorkBand work;
  work.band = band;
  if (choice.selection >= 0 || choice.lut != nullptr || choice.sharpness1 >= 0 || choice.sharpness0 >= 0 ||
      choice.lineLevel >= 0) {
    if (!CopyPixels(work)) return log.Refuse(Error_MemAllocError, "MemoryAlloc NG");
    CImageFilter filter;
    const int16_t printerID = controller.printerID;
    const int32_t converted =
        ToApiError(filter.DoConvert(&work.band, choice.selection, choice.lut, choice.sharpness1, choice.sharpness0,
                                    choice.lineLevel, fine ? 1 : 0, printerID, series));
    if (converted != Error_NoError) return log.Fail(converted, "DoConvert NG");
    // When the filter was given sharpness0, the printer's own sharpness is switched off. A failure
    // there ends the call before any pixel is sent.
    if (choice.sharpness0 >= 0 && !controller.SetPrinerSharpnessOff()) {
      return log.Fail(controller.GetLastError(), "SetPrinerSharpnessOff NG");
    }
  }
  if (!controller.SendImagePixelBMP4k(&work.band)) return log.Fail(controller.GetLastError(), "SendImagePixelBMP4k NG");
  return log.Succeeded();
}

// Builds a 12-bit page at the print size and sends it. It reads the effect record and loads the 3D
// colour table for a selection. It sets the WMAM parameters by media or by gamma, then makes a
// page-size or working copy of the band. Finally it converts that copy, filters it into the 16-bit
// band and sends the result.
int32_t SendImage12(const ExportStepLog& log, CUSBPrinterCtrl4k& controller, const QXDBandImageParams& band,
                    const QXAPrinterParams& setP, const QXAImageEffectParams* piep, const QXDIDinfo& id,
                    int16_t series) {
  const ExportStepLog log47("QXUASendImage(47)", true);
  // Both helpers trace the failing step in the 47 log and end the outer log with the result;
  // `fail` passes false as End's second argument, while `refuse` leaves it at its default.
  const auto fail = [&](int32_t result, const char* what) {
    log47.Trace("%s", what);
    return log.End(result, false);
  };
  const auto refuse = [&](int32_t result, const char* what) {
    log47.Trace("%s", what);
    return log.End(result);
  };
  CPrintData effect;
  EffectChoice choice;
  // Without an effect record the gamma index is the one for -1, and no gamma table is used.
  int gammaIndex = qx::GetGammaIndex(-1);
  const uint16_t* gammaTable = nullptr;
  if (piep != nullptr) {
    if (const int32_t failed = effect.SetImageEffectParams_A(piep, series); failed != Error_NoError) {
      return fail(failed, "SetImageEffectParams_A NG");
    }
    choice.selection = effect.GetDLLColorTabel();
    choice.sharpness0 = effect.GetSharpness0();
    choice.lut = effect.lutCopy.get();
    gammaIndex = qx::GetGammaIndex(piep->gamma);
    // The record's own gamma table is read only from versions beyond the line-sharpness one; older
    // records keep it null.
    if (piep->ver > kEffectVersionLineSharpness) gammaTable = effect.gammaTblCopy.get();
  }
  std::unique_ptr<qx::ColorTable3D> table;
  // A colour selection needs the series' 3D table; a failed allocation and a failed load both end
  // as Error_Something.
  if (choice.selection >= 0) {
    table.reset(new (std::nothrow) qx::ColorTable3D());
    if (!table ||
        !qx::Get3DColorTable(table->data(), choice.selection, series, BuildProfile::kSeriesWith3DColorTable)) {
      return refuse(Error_Something, "Get3DColorTable NG");
    }
  }

  PrinterInfo info{};
  info.mediaType = -1;
  // The media type stays -1 unless the printer list fills it in.
  g_printerInfoList.GetPrinterInfo(id, info);
  std::unique_ptr<WMAMParams> params(new (std::nothrow) WMAMParams());
  if (!params) return refuse(Error_MemAllocError, "MemoryAlloc NG");
  // Series 10 printers without the media-presets code bit take gamma and sharpness only. Every
  // other printer needs a known media type and a print-mode code.
  if (series == 10 && (info.printerCode01 & BuildProfile::kMediaPresetsCodeBit) == 0) {
    qx::SetWMAMParams(params.get(), gammaIndex, gammaTable, choice.sharpness0);
  } else {
    if (info.mediaType == -1) return refuse(Error_FuncParamError, "mediaType NG");
    // The code is the record's print mode, or 257 without a record; a series 12 multipanel request
    // overrides it with 259 whatever the mode.
    int code = piep != nullptr ? piep->printMode : kWmamCodeDefault;
    if (series == 12 && AsksMultipanel(setP)) code = kWmamCodeMultipanel;
    qx::SetWMAMParamsByMedia(params.get(), gammaIndex, gammaTable, choice.sharpness0, code, info.mediaType,
                             BuildProfile::kMediaFlagsBlock2Mask);
  }

  const int16_t width = setP.printPixel[0];
  const int16_t height = setP.printPixel[1];
  const QXRect page{0, 0, width, height};
  const QXRect& b = band.bounds;
  // A conversion is wanted for a colour selection, a LUT or a sharpness. Line sharpness is not
  // read on this path.
  const bool requested = choice.selection >= 0 || choice.lut != nullptr || choice.sharpness0 >= 0;
  // The band counts as on the page only when its bounds equal the print size exactly. For a 12x8
  // print, a band at {0,0,12,8} needs no size copy, while one at {0,0,10,8} is copied to 12x8.
  const bool onPage = b.left == page.left && b.top == page.top && b.right == page.right && b.bottom == page.bottom;
  // A block the 32-bit target could never hold fails as there; the 16-bit samples are weighed before
  // the page is made, so that a page that cannot go on is never made.
  const bool samplesFit = FitsPageBlock(PageSamplesBytes(width, height));
  OwnedBand copy;
  const QXDBandImageParams* source = &band;
  // Off the page, the band is first copied to the page size. On it, a copy is made only when a
  // conversion is asked, because DoConvert works on `copy`. Otherwise the caller's band is read
  // directly.
  if (!onPage) {
    if (!FitsPageBlock(PageCanvasBytes(width, height)) ||
        (samplesFit && qx::CreateCopyPaperSize(&copy.band, &band, width, height) == 0)) {
      return refuse(Error_MemAllocError, "CreateCopyPaperSize NG");
    }
    source = &copy.band;
  } else if (requested) {
    // rowBytes may be negative, since its sign gives the row order, so its absolute value times
    // the height is what gets weighed.
    if (!FitsPageBlock(std::llabs(int64_t{band.rowBytes}) * height) ||
        (samplesFit && qx::CreateCopy(&copy.band, &band) == 0)) {
      return refuse(Error_MemAllocError, "CreateCopy NG");
    }
    source = &copy.band;
  }
  OwnedBand band16;
  // The 16-bit page keeps the source's row order: -1 for a negative rowBytes, 1 otherwise. When
  // the samples don't fit, the copies above were skipped and the call is refused here as a memory
  // error.
  if (!samplesFit || qx::CreateBandImage16(&band16.band, page, source->rowBytes < 0 ? -1 : 1) == 0) {
    return refuse(Error_MemAllocError, "CreateBandImage16 NG");
  }
  CImageFilter filter;
  // The conversion runs on `copy`, which the branches above always filled when `requested` is set.
  // Sharpness goes through the WMAM parameters' aptm block.
  if (requested) {
    const int32_t converted = ToApiError(filter.DoConvert(&copy.band, table ? table->data() : nullptr, choice.lut,
                                                          choice.sharpness0 >= 0 ? &params->aptm : nullptr, 0));
    if (converted != Error_NoError) return fail(converted, "DoConvert NG");
  }
  // DoWMAM turns the source (the converted copy, the size copy or the caller's band) into the
  // 16-bit page at the print size.
  const int32_t filtered = ToApiError(filter.DoWMAM(source, &band16.band, params.get(), {width, height}));
  if (filtered != Error_NoError) return fail(filtered, "DoWMAM NG");
  // The source copy is released before the transfer, so only the 16-bit page is held while it is
  // sent.
  qx::DeleteBandImage(&copy.band);
  if (!controller.SendImagePixelBMP4k12bit(&band16.band, 0)) {
    return fail(controller.GetLastError(), "SendImagePixelBMP4k12bit NG");
  }
  return log.Succeeded();
}

// Checks the arguments, opens the printer and picks the 12-bit or 24-bit send. Argument errors are
// found before the series check, so a bad record on an unsupported series still returns
// Error_FuncParamError.
int32_t SendImage(const QXDBandImageParams* pBandImage, const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                  const QXDIDinfo* pIDInfo) {
  const ExportStepLog log("QXUASendImage", true);
  // A negative slot is refused as one above the last: both index the shared tables.
  if (pIDInfo == nullptr || !IsUsbNo(pIDInfo->usbNo) || pBandImage == nullptr ||
      !CheckQXDBandImageParams(pBandImage)) {
    return log.Refuse(Error_FuncParamError, "CheckParam NG [pIDInfo:%" PRIdPTR ", pBandImage:%" PRIdPTR "]",
                      PointerValue(pIDInfo), PointerValue(pBandImage));
  }
  const int16_t series = GetSeriesID(pIDInfo->printerID);
  // Series 10 and 12 need the printer record, because their page is built at its printPixel size.
  if (Is12BitSeries(series)) {
    if (setP == nullptr) {
      return log.Refuse(Error_FuncParamError, "CheckParam NG [setP:%" PRIdPTR "]", PointerValue(setP));
    }
    if (setP->printPixel[0] < kMinPageWidth || setP->printPixel[1] < kMinPageHeight) {
      return log.Refuse(Error_FuncParamError, "CheckParam NG [printPixel:(%d,%d)]", setP->printPixel[0],
                        setP->printPixel[1]);
    }
  }
  if (setP != nullptr && !CheckQXAPrinterParams(setP, pIDInfo->printerID)) {
    return log.Refuse(Error_FuncParamError, "CheckQXAPrinterParams NG");
  }
  if (piep != nullptr && !CheckQXAImageEffectParams(piep)) {
    return log.Refuse(Error_FuncParamError, "CheckQXAImageEffectParams NG");
  }
  if (!IsQxuaSeries4k(series)) return log.Refuse(Error_NotSupported, "Not Supported [SeriesID:%d]", series);

  CUSBPrinterCtrl4k controller(pIDInfo->usbNo);
  OpenOptions4k options;
  options.printerIdFirst = true;
  const Opened4k opened = OpenChecked4k(controller, *pIDInfo, options);
  // Each failed open step is logged under its own name: an identity mismatch as a refusal, a port
  // or status failure as a failure.
  switch (opened.failed) {
    case OpenStep4k::kNone:
      break;
    case OpenStep4k::kOpenPort:
      return log.Fail(opened.result, "OpenPort NG");
    case OpenStep4k::kIdentity:
      return log.Refuse(opened.result, "CheckIdInfo462 NG");
    case OpenStep4k::kStatus:
      return log.Fail(opened.result, "ReadStatus NG");
  }
  // The 12-bit path dereferences setP, which the checks above proved non-null for these series.
  if (Is12BitSeries(series)) return SendImage12(log, controller, *pBandImage, *setP, piep, *pIDInfo, series);
  return SendImage24(log, controller, *pBandImage, piep, series);
}

}  // namespace

// Logs the start and each argument, formatting them into one reused 1024-byte buffer, then hands
// the call to SendImage, whose step log reports the end.
QX_API int32_t QX_CALL QXUASendImage(const QXDBandImageParams* pBandImage, const QXAPrinterParams* setP,
                                     const QXAImageEffectParams* piep, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  WriteLog(kLogInfo, "%s\r\n", "QXUASendImage >> START >>");
  char text[1024];
  FormatQXDBandImageParams(pBandImage, text, sizeof text);
  WriteLog(kLogInfo, "    [pBandImage] %s\r\n", text);
  FormatQXAPrinterParams(setP, text, sizeof text);
  WriteLog(kLogInfo, "    [setP] %s\r\n", text);
  FormatQXAImageEffectParams(piep, text, sizeof text);
  WriteLog(kLogInfo, "    [piep] %s\r\n", text);
  FormatQXDIDinfo(pIDInfo, text, sizeof text);
  WriteLog(kLogInfo, "    [pIDInfo] %s\r\n", text);
  return SendImage(pBandImage, setP, piep, pIDInfo);
}
