/*
 * Converts a job's band into a 16-bit, three-sample band through CImageFilter. Gamma, sharpness, a
 * 3D colour table and WMAM parameters are chosen from the job's records and the printer's info.
 * DoConvert, when there is anything to apply, and then DoWMAM run in that order. The job holds the
 * filter and the sample buffer: a filter failure deletes both, and on success the buffer stays on
 * as band16's pixels.
 */
#include "api/legacy_print/legacy_image12.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "imaging/color_table_3d_loader.h"
#include "imaging/image_filter.h"
#include "imaging/imaging_types.h"
#include "imaging/wmam_utility.h"
#include "link/api_error.h"
#include "link/link_globals.h"
#include "link/printer_info_list.h"
#include "link/qxa_record_versions.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int16_t kSeries10 = 10;
// Passed to GetGammaIndex when the job has no effect record (ver 0).
constexpr int16_t kDefaultGamma = -1;

// Deletes both the filter and the buffer before failing, and maps the filter's code to an API
// error.
int32_t FilterFailed(CPrintData& job, const char* step, int32_t result, const LegacyTrace& trace) {
  job.DeleteCImageFilterObj();
  job.DeleteWMAMBuf();
  return trace.Fail(step, ToApiError(result));
}

}  // namespace

bool IsMatteJob(const CPrintData& job) {
  return job.effectParamsA.ver >= BuildProfile::kMatteEffectVersion && job.effectParamsA.overcoatMode == kOvercoatMatte;
}

bool IsMultipanelJob(const CPrintData& job) {
  const QXAPrinterParams& setP = job.printerParamsA;
  // All three must hold: a record new enough to have the field, the flag set, and a nonzero
  // multipanel value.
  return setP.ver >= kMultipanelVersion && (setP.flags1 & kFlagMultipanel) != 0 && setP.multipanel != 0;
}

int32_t RunImage12(CPrintData& job, const Image12Steps& steps, QXDBandImageParams* band16, const LegacyTrace& trace) {
  const QXAImageEffectParams& piep = job.effectParamsA;
  const int gammaIndex = GetGammaIndex(piep.ver != 0 ? piep.gamma : kDefaultGamma);
  // Records older than kEffectVersionGammaTable carry no gamma table, so none is passed.
  const uint16_t* gammaTable = piep.ver >= kEffectVersionGammaTable ? job.gammaTblCopy.get() : nullptr;
  const int16_t selection = job.GetDLLColorTabel();
  const int16_t sharpness0 = job.GetSharpness0();
  ColorTable3D grid{};
  // A negative selection means no 3D table; a chosen table that fails to load fails the job.
  if (selection >= 0 &&
      !Get3DColorTable(grid.data(), selection, steps.series, BuildProfile::kSeriesWith3DColorTable)) {
    return trace.Fail("Get3DColorTable", Error_Something);
  }

  PrinterInfo info{};
  // On a failed lookup, info is reset, so the media bits and mediaType read as 0.
  if (!g_printerInfoList.GetPrinterInfo(job.idInfo, info)) info = PrinterInfo{};
  WMAMParams params{};
  const bool mediaPresets = (info.printerCode01 & BuildProfile::kMediaPresetsCodeBit) != 0;
  // Plain presets apply only to series 10 without the media-presets bit, and only when the steps
  // allow it; every other case picks by media.
  if (steps.mayUsePlainPresets && steps.series == kSeries10 && !mediaPresets) {
    SetWMAMParams(&params, gammaIndex, gammaTable, sharpness0);
  } else {
    // Matte, or a multipanel job when the steps ask for it, takes the overcoat code in place of
    // the job's print mode.
    const bool overcoatPreset = steps.matte || (steps.multipanelPreset && IsMultipanelJob(job));
    SetWMAMParamsByMedia(&params, gammaIndex, gammaTable, sharpness0,
                         overcoatPreset ? kWmamCodeOvercoat : piep.printMode, info.mediaType,
                         BuildProfile::kMediaFlagsBlock2Mask);
  }

  const QXRect& r = job.band.bounds;
  const int32_t width = r.right - r.left;
  const int32_t height = r.bottom - r.top;
  // Counted wide: the samples of a page too large to hold are refused as memory, never wrapped.
  const int64_t sampleCount = int64_t{width} * height * 3;
  uint16_t* samples = sampleCount <= INT32_MAX ? job.CreateWMAMBuf(static_cast<int32_t>(sampleCount)) : nullptr;
  if (samples == nullptr) return trace.Fail("CreateWMAMBuf", Error_MemAllocError);
  *band16 = QXDBandImageParams{};
  band16->baseAddr = reinterpret_cast<uint8_t*>(samples);
  // Six bytes per pixel for three 16-bit samples, with the sign copied from the source band: width
  // 240 gives 1440 or -1440.
  band16->rowBytes = job.band.rowBytes < 0 ? -6 * width : 6 * width;
  band16->bounds = r;
  CImageFilter* filter = job.CreateCImageFilterObj();
  if (filter == nullptr) {
    job.DeleteWMAMBuf();
    return trace.Fail("CreateCImageFilterObj", Error_MemAllocError);
  }
  if (selection >= 0 || job.lutCopy || sharpness0 >= 0) {
    const int converted = filter->DoConvert(&job.band, selection >= 0 ? grid.data() : nullptr, job.lutCopy.get(),
                                            sharpness0 >= 0 ? &params.aptm : nullptr, 0);
    if (converted != 0) return FilterFailed(job, "DoConvert", converted, trace);
  }
  const QXImageSize page{job.printerParamsA.printPixel[0], job.printerParamsA.printPixel[1]};
  const int filtered = filter->DoWMAM(&job.band, band16, &params, page);
  if (filtered != 0) return FilterFailed(job, "DoWMAM", filtered, trace);
  // The filter is freed on success too; only the 16-bit buffer is kept.
  job.DeleteCImageFilterObj();
  // Only the 16-bit band goes on; the band keeps its bounds but no longer any pixels.
  if constexpr (BuildProfile::kFreesPixelsEarly) job.DeleteBandImage();
  return 0;
}

QX_PRINTCTL_END
