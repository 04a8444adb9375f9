/*
 * Runs the 24-bit steps on the job's band in a fixed order: colour conversion, the job's LUT copy,
 * the ramp sharpening, the level sharpening, then line sharpening with the row filter. The first
 * step that fails returns its code, and the later steps are skipped. Steps24ForSeries and
 * Steps24Turned build the Image24Steps that RunImage24 reads; a level of -1 or Colour::None
 * switches a step off. Each working object is made into a slot the job owns and is reset as soon
 * as its step returns.
 */
#include "api/legacy_print/legacy_image24.h"

#include <new>

#include "api/series4/qxu4_controller.h"
#include "imaging/apt_m.h"
#include "imaging/apt_m_params.h"
#include "imaging/band_lut.h"
#include "imaging/color_conv_3d.h"
#include "imaging/color_tbl_conv.h"
#include "imaging/sharpness_params.h"
#include "imaging/short_mam.h"

QX_PRINTCTL_BEGIN

namespace {

// Replaces whatever the slot held with a new default object. If the allocation fails, the slot is
// left empty and null is returned, which each caller turns into Error_MemAllocError.
template <class T>
T* Make(std::unique_ptr<T>& slot) {
  slot.reset(new (std::nothrow) T());
  return slot.get();
}

// The job keeps each working object while it is used, so that a job freed meanwhile frees it too.
int32_t Colour(CPrintData& job, Image24Steps::Colour colour, const LegacyTrace& trace) {
  using C = Image24Steps::Colour;
  if (colour == C::None) return 0;
  bool done = false;
  // Table1 and Table0 use the table converter with table 1 or 0; Grid1 and Grid0 go to the 3D
  // converter below.
  if (colour == C::Table1 || colour == C::Table0) {
    CColorTblConv* conv = Make(job.colorTblConv);
    if (conv == nullptr) return trace.Fail("MemoryAlloc", Error_MemAllocError);
    done = conv->DoColConvert(&job.band, colour == C::Table1 ? 1 : 0);
    // Reset before the result is checked, so the converter is freed on success and on failure
    // alike.
    job.colorTblConv.reset();
    return done ? 0 : trace.Fail("DoColConvert", Error_Something);
  }
  CColorConv3D* conv = Make(job.colorConv3D);
  if (conv == nullptr) return trace.Fail("MemoryAlloc2", Error_MemAllocError);
  // Any colour other than Grid1 that reaches here, which is Grid0, selects grid 0.
  done = conv->DoColConvert2(&job.band, colour == C::Grid1 ? 1 : 0);
  job.colorConv3D.reset();
  return done ? 0 : trace.Fail("DoColConvert2", Error_Something);
}

int32_t Sharpen(CPrintData& job, int16_t level, int orientation, int16_t series, bool ramp, const char* step,
                const char* alloc, const LegacyTrace& trace) {
  CAptM* aptm = Make(job.aptM);
  if (aptm == nullptr) return trace.Fail(alloc, Error_MemAllocError);
  aptm->SetRampFlag(ramp ? 1 : 0);
  // DoAptM reports success as 1; any other value becomes Error_Something under the caller's step
  // name, so the two passes log as DoAptM or DoAptM2.
  const int done = aptm->DoAptM(&job.band, level, orientation, series);
  job.aptM.reset();
  return done == 1 ? 0 : trace.Fail(step, Error_Something);
}

int32_t LineSharpen(CPrintData& job, const Image24Steps& steps, const LegacyTrace& trace) {
  AptMParams aptmParams{};
  ShortMamParams rowParams{};
  // The line level and series pick both parameter sets at once; if no set is found, the step fails
  // before any object is made.
  if (!GetSharpnessParams(&aptmParams, &rowParams, steps.lineLevel, steps.series)) {
    return trace.Fail("DoAptMwithParams", Error_Something);
  }
  CAptM* aptm = Make(job.aptM);
  if (aptm == nullptr) return trace.Fail("MemoryAlloc5", Error_MemAllocError);
  const int sharpened = aptm->DoAptMwithParams(&job.band, &aptmParams, steps.orientation);
  job.aptM.reset();
  // The row filter runs only after a successful directional pass, on the band that pass has
  // already sharpened.
  if (sharpened != 1) return trace.Fail("DoAptMwithParams", Error_Something);
  CShortMam* rows = Make(job.shortMam);
  if (rows == nullptr) return trace.Fail("MemoryAlloc6", Error_MemAllocError);
  // rowFilterTopDown is true by default and false for the turned series.
  const int filtered = rows->DoShortMam(&job.band, rowParams, steps.rowFilterTopDown);
  job.shortMam.reset();
  return filtered == 1 ? 0 : trace.Fail("DoShortMam", Error_Something);
}

}  // namespace

Image24Steps Steps24ForSeries(const CPrintData& job, int16_t series, const QX4PrinterParams& params) {
  Image24Steps steps;
  steps.series = series;
  const int16_t selection = job.GetDLLColorTabel();
  // Only series 7 and 9 take their own colour conversion and the ramp sharpening. A negative table
  // selection leaves colour at None. Series 7 with selection 0 uses Table1, and any other
  // selection of series 7 or 9 uses Grid1.
  const bool ownColour = series == 7 || series == 9;
  if (ownColour && selection >= 0) {
    steps.colour = series == 7 && selection == 0 ? Image24Steps::Colour::Table1 : Image24Steps::Colour::Grid1;
  }
  if (ownColour) steps.rampLevel = job.GetSharpness1();
  const int16_t level = job.GetSharpness0();
  if (level >= 0) {
    steps.level = level;
    // Example: level 3 on series 5 or 6 in fine mode becomes 13.
    if ((series == 5 || series == 6) && params.printMode == kPrintModeFine) steps.level += 10;
    // Series 7 adds 10 when the print mode is nonzero or the printer is the build's fine series-7
    // printer, and 20 otherwise: level 3 gives 13 or 23.
    const bool fineSeries7 = params.printMode != 0 || job.idInfo.printerID == BuildProfile::kSeries7FinePrinterID;
    if (series == 7) steps.level += fineSeries7 ? 10 : 20;
  }
  // The line level is taken whether or not the sharpness level is set; a negative value skips
  // LineSharpen.
  steps.lineLevel = job.GetLineSharpness();
  return steps;
}

Image24Steps Steps24Turned(const CPrintData& job, int16_t series) {
  Image24Steps steps;
  steps.series = series;
  if (job.GetDLLColorTabel() >= 0) {
    // Series 8 uses the 3D grid 0, and every other turned series uses table 0.
    steps.colour = series == 8 ? Image24Steps::Colour::Grid0 : Image24Steps::Colour::Table0;
  }
  steps.level = job.GetSharpness0();
  steps.lineLevel = job.GetLineSharpness();
  // Orientation 1 with the bottom-up row filter sharpens across the turned feed.
  steps.orientation = 1;
  steps.rowFilterTopDown = false;
  return steps;
}

int32_t RunImage24(CPrintData& job, const Image24Steps& steps, const LegacyTrace& trace) {
  if (const int32_t failed = Colour(job, steps.colour, trace); failed != 0) return failed;
  // The LUT copy is applied between colour conversion and sharpening, and only when the job holds
  // one.
  if (job.lutCopy) ApplyBandLUT(&job.band, job.lutCopy.get());
  // Each sharpening pass runs only for a non-negative level, and the ramp pass comes before the
  // plain one.
  if (steps.rampLevel >= 0) {
    if (const int32_t failed = Sharpen(job, steps.rampLevel, steps.orientation, steps.series, true, "DoAptM",
                                       "MemoryAlloc3", trace);
        failed != 0) {
      return failed;
    }
  }
  if (steps.level >= 0) {
    if (const int32_t failed = Sharpen(job, steps.level, steps.orientation, steps.series, false, "DoAptM2",
                                       "MemoryAlloc4", trace);
        failed != 0) {
      return failed;
    }
  }
  // Line sharpening comes last, so its code is the run's result.
  if (steps.lineLevel >= 0) return LineSharpen(job, steps, trace);
  return 0;
}

QX_PRINTCTL_END
