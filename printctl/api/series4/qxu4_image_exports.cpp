// The 4-series image sends within the call: the caller's band prepared and put into the printer's
// memory as three planes, for a later print-out.
#include "api/export_call.h"
#include "api/series4/qxu4_controller.h"
#include "api/series4/qxu4_image_prep.h"
#include "engines/record_checks.h"
#include "link/model_tables.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/usb_no.h"
#include "platform/cancel_deferral.h"

namespace {

using namespace qx::printctl;

// Added to the sharpness in fine mode: sharpness 4 becomes level 14.
constexpr int16_t kFineRaise = 10;

// The arguments of the three image exports in one place, so they share one check, open and send
// path.
struct ImageSend {
  const QXDBandImageParams* band;
  const uint8_t* lut;
  int16_t sharpness;
  int16_t colorTable;  // -1 unless series 7's export
  const QX4PrinterParams* setP;
  bool needsSetP;
  bool series7;  // QXU462SendImage: series 7 and the exact model; else series 5 and 6 by family
};

// Sharpness must lie in -1..9 and colorTable in -1..2. setP is demanded only by the exports that
// take it, and the slot must be a valid USB number.
bool IsBadRequest(const ImageSend& send, const QXDIDinfo* id) {
  return send.band == nullptr || !CheckQXDBandImageParams(send.band) || id == nullptr || send.sharpness < -1 ||
         send.sharpness > kMaxSharpness || send.colorTable < -1 || send.colorTable > kMaxColorTable ||
         (send.needsSetP && send.setP == nullptr) || !IsUsbNo(id->usbNo);
}

// QXU462SendImage serves only series 7 and the other two exports only series 5 and 6; any other
// series gets Error_NotSupported.
bool IsServed(const ImageSend& send, int16_t printerID) {
  const int16_t series = GetSeriesID(printerID);
  return send.series7 ? series == 7 : series == 5 || series == 6;
}

int32_t SendImage(const ImageSend& send, const QXDIDinfo* id) {
  if (IsBadRequest(send, id)) return Error_FuncParamError;
  if (!IsServed(send, id->printerID)) return Error_NotSupported;
  CUSBPrinterCtrl4k controller(id->usbNo);
  OpenOptions4k options;
  // Series 7 must prove to be the record's exact model; series 5 and 6 are proven by family. The
  // control channel stays open through the send.
  options.identity = send.series7 ? IdentityProof4k::kExactModel : IdentityProof4k::kFamily;
  options.keepControl = true;
  if (const Opened4k opened = OpenChecked4k(controller, *id, options); opened.failed != OpenStep4k::kNone) {
    return opened.result;
  }
  // Without setP, the mode comes from the latest QXU4SetPrintParameter on this slot, or 0 if none
  // was made.
  const int16_t printMode = send.setP != nullptr ? send.setP->printMode : GetLastPrintMode(id->usbNo);
  ImagePrep4k prep;
  prep.lut = send.lut;
  prep.colorTable = send.colorTable;
  // Only print mode 1 raises the level. Sharpness 2 in mode 1 gives 12, and sharpness -1 stays
  // unsharpened in any mode.
  prep.level = SharpeningLevel(send.sharpness, printMode == kPrintModeFine ? kFineRaise : 0);
  // ownPixels is false because the band belongs to the caller, so any pixel change is made on a
  // copy.
  return PrepareAndSend4k(controller, *send.band, false, prep);
}

}  // namespace

QX_API int32_t QX_CALL QXU4SendImage(const QXDBandImageParams* pBandImage, const uint8_t* pLUT, int16_t sharpness,
                                     const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  return SendImage({pBandImage, pLUT, sharpness, -1, nullptr, false, false}, pIDInfo);
}

QX_API int32_t QX_CALL QXU4SendImage2(const QXDBandImageParams* pBandImage, const uint8_t* pLUT, int16_t sharpness,
                                      const QX4PrinterParams* setP, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  return SendImage({pBandImage, pLUT, sharpness, -1, setP, true, false}, pIDInfo);
}

QX_API int32_t QX_CALL QXU462SendImage(const QXDBandImageParams* pBandImage, const uint8_t* pLUT, int16_t sharpness,
                                       int16_t colorTable, const QX4PrinterParams* setP, const QXDIDinfo* pIDInfo) {
  const qx::printctl::ExportCall call;
  return SendImage({pBandImage, pLUT, sharpness, colorTable, setP, true, true}, pIDInfo);
}
