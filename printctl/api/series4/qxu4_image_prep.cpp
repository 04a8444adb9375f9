/*
 * Turns a caller's band into what a 4-series printer is sent, in a fixed order: series 7's colour
 * conversion, the caller's table, an optional smoothing pass, then the sharpening level. Each step
 * works on a work band before the controller sends its planes. The pixels are copied only when a
 * step will change them and the job does not own them.
 */
#include "api/series4/qxu4_image_prep.h"

#include "api/oldest/qxux_image_prep.h"
#include "imaging/color_tbl_conv.h"
#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int16_t kSeries7 = 7;
constexpr int16_t kColorTableType = 1;  // every selection of series 7 converts with table set 1
constexpr int kOrientation = 0;

}  // namespace

int32_t PrepareAndSend4k(CUSBPrinterCtrl4k& controller, const QXDBandImageParams& band, bool ownPixels,
                         const ImagePrep4k& prep) {
  const int16_t printerID = controller.printerID;
  const bool series7 = GetSeriesID(printerID) == kSeries7;
  // A colour table on a printer outside series 7 is ignored.
  const bool converts = series7 && prep.colorTable >= 0;
  WorkBand work;
  work.band = band;
  // A failed copy returns Error_MemAllocError before any step runs; a band needing no change is
  // sent from the caller's pixels as they are.
  if ((converts || prep.lut != nullptr) && !ownPixels && !CopyPixels(work)) return Error_MemAllocError;
  if (converts) {
    CColorTblConv conversion;
    if (!conversion.DoColConvert(&work.band, kColorTableType)) return Error_Something;
  }
  if (prep.lut != nullptr && !ApplyLut(work, prep.lut)) return Error_Something;
  const bool smoothed = prep.sharpness2 >= 0;
  if (smoothed) {
    if (const int32_t failed = SharpenBand(work, prep.sharpness2, kOrientation, printerID, true); failed != 0) {
      return failed;
    }
  }
  if (prep.level >= 0) {
    // On series 5 and 6 the printer's own sharpening is turned off first, so the library's level
    // replaces it; series 7 skips this.
    if (!series7 && !controller.SetPrinerSharpnessOff()) return controller.GetLastError();
    // A job's own pixels are no longer read once smoothed: the second pass goes back into them.
    uint8_t* into = ownPixels && smoothed ? band.baseAddr : nullptr;
    if (const int32_t failed = SharpenBand(work, prep.level, kOrientation, printerID, false, into); failed != 0) {
      return failed;
    }
  }
  // The send's failure is reported as the controller's last error.
  return controller.SendImagePixelBMP4k(&work.band) ? Error_NoError : controller.GetLastError();
}

QX_PRINTCTL_END
