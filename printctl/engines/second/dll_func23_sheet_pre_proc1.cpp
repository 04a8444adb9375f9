// The first stage of a job of the second build: for an image of a two-image sheet, its part of the
// sheet, held until a partner of its size comes, or the partner itself, which composes the sheet of
// both images; and a job of its own sheet.
#include "engines/family23/dll_func23.h"
#include "engines/layout_job_values.h"
#include "engines/print_data.h"
#include "engines/temp_image_file.h"
#include "imaging/band_image.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

// What a held group records of its image: the print size, width in the low half.
int32_t HeldKind(const QXAPrinterParams& params) {
  return static_cast<int32_t>(static_cast<uint16_t>(params.printPixel[0]) |
                              static_cast<uint32_t>(static_cast<uint16_t>(params.printPixel[1])) << 16);
}

bool FailWith(PrintJobContext* context, int32_t code) {
  context->errCode = code;
  return false;
}

}  // namespace

bool CDllFunc23::DoPreProc1_SheetJob(PrintJobContext* context, QXDBandImageParams* band) {
  bool first = true;
  if (!CheckKGx2Type(context, &first)) {
    WriteLog(kLogTrace, "%sDoPreProc1 CheckKGx2Type NG\r\n", kPrintThreadError);
    return false;
  }
  if (first) {
    if (DoPreProc1_KGx2_1stJob(context, band)) return true;
    WriteLog(kLogTrace, "%sDoPreProc1 DoPreProc1_KGx2_1stJob NG\r\n", kPrintThreadError);
    return false;
  }
  if (DoPreProc1_KGx2_2ndJob(context, band)) return true;
  WriteLog(kLogTrace, "%sDoPreProc1 DoPreProc1_KGx2_2ndJob NG\r\n", kPrintThreadError);
  return false;
}

bool CDllFunc23::CheckKGx2Type(PrintJobContext* context, bool* first) {
  if (context == nullptr) return false;
  if (first == nullptr) return FailWith(context, Error_FuncParamError);
  const int32_t slot = context->idInfo.usbNo;
  HeldJobGroup group{};
  // A group that could not be read is not an empty one: taking the first place would write over the
  // file of an image held there.
  if (!g_printJobInfoList.GetHeldJob(slot, context->deck, &group)) return FailWith(context, Error_Printing_Busy);
  *first = true;
  if (!HoldsAny(group)) return true;
  if (group.finalizeReq == 0 && group.kind == HeldKind(context->params)) {
    *first = false;
    return true;
  }
  // A held image on its way out, or of another size: this image starts a new sheet once it is gone.
  // A group that emptied since it was read has nothing left to give up.
  if (group.finalizeReq == 0 && !g_printJobInfoList.FinalizeReqHeldJob(slot, context->deck, kHeldGroupGiveUp)) {
    return true;
  }
  if (!g_printJobInfoList.WaitForHeldJobDeleted(slot, context->deck, kForever)) {
    return FailWith(context, Error_Printing_Busy);
  }
  return true;
}

bool CDllFunc23::DoPreProc1_NormalJob(PrintJobContext* context) {
  if (context == nullptr) return false;
  const int32_t slot = context->idInfo.usbNo;
  context->sender = 1;
  // A held image cannot share the printer's turn with a job of its own: given up. When the request
  // cannot be set the group emptied meanwhile, and there is nothing to wait for.
  HeldJobGroup group{};
  g_printJobInfoList.GetHeldJob(slot, context->deck, &group);
  if (HoldsAny(group) && g_printJobInfoList.FinalizeReqHeldJob(slot, context->deck, kHeldGroupGiveUp) &&
      !g_printJobInfoList.WaitForHeldJobDeleted(slot, context->deck, kForever)) {
    return FailWith(context, Error_Printing_Busy);
  }
  if (!g_printJobInfoList.MoveJob_WaitingToPrint(slot, context->jobSeqId, kPrintKindOwnSheet, kForever)) {
    return FailWith(context, Error_Printing_Busy);
  }
  return true;
}

bool CDllFunc23::PlaceOwnImageAlone(PrintJobContext* context, const QXDBandImageParams* band) {
  context->sender = 1;
  if (IsLayoutDisabled(context->idInfo.usbNo)) {
    context->kgx2 = 0;
    context->params.multiCut = 0;
    return true;
  }
  return CreateLayoutSheet(context) && MakeLayout(context, band);
}

bool CDllFunc23::DoPreProc1_KGx2_1stJob(PrintJobContext* context, QXDBandImageParams* band) {
  if (context == nullptr) return false;
  if (band == nullptr) return FailWith(context, Error_FuncParamError);
  const int32_t slot = context->idInfo.usbNo;
  if (context->params.printOut != 0) {
    // Even a sheet that could not be composed takes its turn, so that the jobs behind it do not wait.
    const bool placed = PlaceOwnImageAlone(context, band);
    if (!g_printJobInfoList.MoveJob_WaitingToPrint(slot, context->jobSeqId, kPrintKindOwnSheet, kForever)) {
      return placed ? FailWith(context, Error_Printing_Busy) : false;
    }
    return placed;
  }
  context->sender = 0;
  if (!SaveTempImage(slot, context->deck, 0, band)) return FailWith(context, Error_Something);
  if (!g_printJobInfoList.MoveJob_WaitingToHeld(slot, context->jobSeqId)) {
    DeleteTempFile(context);
    return FailWith(context, Error_Something);
  }
  return true;
}

bool CDllFunc23::DoPreProc1_KGx2_2ndJob(PrintJobContext* context, QXDBandImageParams* band) {
  if (context == nullptr) return false;
  if (band == nullptr) return FailWith(context, Error_FuncParamError);
  const int32_t slot = context->idInfo.usbNo;
  context->sender = 1;
  const QXRect bounds{0, 0, context->params.printPixel[0], context->params.printPixel[1]};
  QXDBandImageParams held{};
  bool composed = false;
  if (LoadTempImage(slot, context->deck, 0, bounds, band->rowBytes < 0 ? -1 : 1, &held)) {
    composed = CreateLayoutSheet(context) && MakeLayout(context, &held) && MakeLayout(context, band);
    DeleteBandImage(&held);
  } else {
    context->errCode = Error_Something;
  }
  if (!composed) {
    // The held image's job still takes its result from this one's, as from any sheet of two.
    if (context->errCode == Error_NoError) context->errCode = Error_Something;
    context->sheetImageCount = 2;
  }
  if (!g_printJobInfoList.SetJobNoRecievedTempData(slot, context->deck, context->jobSeqId)) {
    return FailWith(context, Error_Something);
  }
  if (!g_printJobInfoList.WaitForHeldJobDeleted(slot, context->deck, kForever) ||
      !g_printJobInfoList.MoveJob_WaitingToPrint(slot, context->jobSeqId, kPrintKindComposedSheet, kForever)) {
    return composed ? FailWith(context, Error_Printing_Busy) : false;
  }
  return composed;
}

QX_PRINTCTL_END
