// The oldest series' image exports of printers 1 to 4 and 6: the band with the caller's colour table,
// the printer's own sharpening replaced by the library's, and optionally scaled first.
#include "api/export_call.h"
#include "api/oldest/qxux_image_prep.h"
#include "api/oldest/qxux_road.h"
#include "engines/record_checks.h"
#include "link/oldest/usb_printer_ctrl.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

// Level -1 means no sharpening: PrepareAndSend skips both the printer's switch and the library's
// sharpening for it. Levels -1 to 9 pass.
constexpr int16_t kMinLevel = -1;
constexpr int16_t kMaxLevel = 9;
// Scale percentages from 25 to 400 pass. At 100 the band goes out unscaled, without going through
// ScaleBand.
constexpr int16_t kMinScale = 25;
constexpr int16_t kMaxScale = 400;
constexpr int16_t kUnscaled = 100;

QxuxRoute ImageRoute() {
  QxuxRoute route;
  route.refusesSeries4 = true;
  route.keepsControl = true;
  return route;
}

// The steps run table first, then sharpening, then the send. The table needs pixels of the call's
// own, so the caller's band is copied unless scaling already left a canvas in work.pixels. The
// caller's buffer itself is never written. A failed sharpening switch returns the controller's
// last error.
int32_t PrepareAndSend(CUSBPrinterCtrl& controller, WorkBand& work, const uint8_t* lutImage, int16_t level,
                       int16_t printerID) {
  if (lutImage != nullptr) {
    if (!work.pixels && !CopyPixels(work)) return Error_Something;
    // The table starts kLutImageTableOffset bytes into the file image, which IsValidLutImage has
    // already checked to be long enough.
    if (!ApplyLut(work, lutImage + kLutImageTableOffset)) return Error_Something;
  }
  if (level != kMinLevel) {
    if (!controller.SetPrinerSharpnessOff()) return controller.GetLastError();
    if (!Sharpen(work, level, 0, printerID)) return Error_Something;
  }
  return QxuxResult(controller, controller.SendImage(&work.band));
}

int32_t SendImage(const QXDBandImageParams* band, int16_t scalePercent, const uint8_t* lutImage,
                  uint32_t lutImageSize, int16_t level, const QXDIDinfo* id) {
  // These refusals come before the route. A null band, an invalid band, a null id or a level
  // outside -1..9 returns 1000 without the printer being asked.
  if (band == nullptr || !CheckQXDBandImageParams(band) || id == nullptr || level < kMinLevel || level > kMaxLevel) {
    return kQxuxBadValue;
  }
  return RouteQxux(
      ImageRoute(), *id,
      [&](int16_t) {
        if (!IsValidLutImage(lutImage, lutImageSize)) return kQxuxBadValue;
        return scalePercent < kMinScale || scalePercent > kMaxScale ? kQxuxBadValue : 0;
      },
      [&](CUSBPrinterCtrl& controller) {
        WorkBand work;
        work.band = *band;
        if (scalePercent != kUnscaled) {
          if (const int32_t failed = ScaleBand(work, scalePercent, id->printerID); failed != 0) return failed;
        }
        return PrepareAndSend(controller, work, lutImage, level, id->printerID);
      });
}

}  // namespace

QX_API int32_t QX_CALL QXUXSendImage(const QXDBandImageParams* pBandImage, const uint8_t* lutImage,
                                     uint32_t lutImageSize, int16_t sharpness, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  return SendImage(pBandImage, kUnscaled, lutImage, lutImageSize, sharpness, pIDInfo);
}

QX_API int32_t QX_CALL QXUXSendImage2(const QXDBandImageParams* pBandImage, int16_t scalePercent,
                                      const uint8_t* lutImage, uint32_t lutImageSize, int16_t sharpness,
                                      const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  return SendImage(pBandImage, scalePercent, lutImage, lutImageSize, sharpness, pIDInfo);
}
