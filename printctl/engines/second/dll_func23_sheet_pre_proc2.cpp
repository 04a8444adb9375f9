// The second stage, for an image held for a two-image sheet: it waits until a partner has taken it
// onto its sheet, until it is given up, or until it is to be printed alone now. Every other job
// passes.
#include "engines/family23/dll_func23.h"
#include "engines/layout_job_values.h"
#include "engines/print_data.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

bool Fail(PrintJobContext* context, int32_t code, const char* stage, const char* step) {
  context->errCode = code;
  WriteLog(kLogTrace, "%s%s %s\r\n", kPrintThreadError, stage, step);
  return false;
}

}  // namespace

bool CDllFunc23::DoPreProc2(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (context->kgx2 == 0 || context->sender != 0) return true;
  return WaitForSheetOfHeldJob(context, "DoPreProc2", "DoPreProc2_ForcedPrint NG");
}

bool CDllFunc23::WaitForSheetOfHeldJob(PrintJobContext* context, const char* stage, const char* forcedPrintStep) {
  const int32_t slot = context->idInfo.usbNo;
  for (;;) {
    HeldJobGroup group{};
    // A read the list's lock refused says nothing of the group: try again at the next poll.
    if (!g_printJobInfoList.GetHeldJob(slot, context->deck, &group)) {
      plat::Sleep(kHeldGroupPollMs);
      continue;
    }
    if (!HoldsAny(group)) return Fail(context, Error_Something, stage, "the held job was deleted.");
    if (group.tempDataJobNo != -1) {
      context->printSlotJob = group.tempDataJobNo;
      DeleteTempFile(context);
      if (!g_printJobInfoList.MoveJob_HeldToPrint(slot, context->jobSeqId, kPrintKindPlacedImage, kForever)) {
        return Fail(context, Error_Printing_Busy, stage, "MoveJob_HeldToPrint Timeout");
      }
      if (!g_printJobInfoList.WaitForJobToMoveToPrint(slot, context->printSlotJob, kForever)) {
        return Fail(context, Error_Printing_Busy, stage, "WaitForJobToMoveToPrint Timeout");
      }
      return true;
    }
    // Given up: the job ends unprinted with the result it has.
    if (group.finalizeReq == kHeldGroupGiveUp) {
      DeleteTempFile(context);
      return false;
    }
    if (group.finalizeReq == kHeldGroupPrintNow) {
      if (DoPreProc2_ForcedPrint(context)) return true;
      WriteLog(kLogTrace, "%s%s %s\r\n", kPrintThreadError, stage, forcedPrintStep);
      return false;
    }
    plat::Sleep(kHeldGroupPollMs);
  }
}

bool CDllFunc23::DoPreProc2_ForcedPrint(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (context->printData == nullptr) {
    context->errCode = Error_FuncParamError;
    return false;
  }
  DeleteTempFile(context);
  // The job kept its converted image while it was held.
  const QXDBandImageParams band = context->printData->GetBandImage();
  const bool placed = PlaceOwnImageAlone(context, &band);
  if (!g_printJobInfoList.MoveJob_HeldToPrint(context->idInfo.usbNo, context->jobSeqId, kPrintKindOwnSheet,
                                              kForever)) {
    if (placed) context->errCode = Error_Printing_Busy;
    return false;
  }
  return placed;
}

QX_PRINTCTL_END
