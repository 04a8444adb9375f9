// The R85 line's pre-processing of layout jobs: a job waits while the deck's held image has not
// decided yet whether it prints alone, and the held image decides it from the sheets the printer
// will have left.
// The second build takes engines/second/dll_func_r85_held_image_pre_proc.cpp in place of this file.
#include "engines/family23/dll_func_r85.h"
#include "engines/job_status23.h"
#include "engines/layout_job_values.h"
#include "engines/record_checks.h"
#include "engines/temp_image_file.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kNoTimeOut = CPrintJobInfoList23::kNoTimeOut;

}  // namespace

bool CDllFuncR85::CheckLayoutCount(PrintJobContext* context, int32_t* position) {
  if (context == nullptr) return false;
  if (!WaitForHeldGroup(context)) {
    context->errCode = Error_Printing_Busy;
    return false;
  }
  return CDllFunc23::CheckLayoutCount(context, position);
}

bool CDllFuncR85::DoPreProc2(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (context->layoutRow == nullptr || context->sendsData != 0) return true;
  const int32_t slot = context->idInfo.usbNo;

  // Without a partner that could be dropped the image always waits for one.
  const bool mayPrintAlone = context->effect.overcoatMode != kOvercoatMatte2 && context->params.inkSkip != 1 &&
                             context->layoutRow->droppable != 0;
  if (const std::optional<bool> ended = ReadyHeldImage(context, mayPrintAlone)) return *ended;
  for (;;) {
    HeldJobGroup group{};
    // A read the list's lock refused says nothing of the group: try again at the next poll.
    if (!g_printJobInfoList.GetHeldJob(slot, context->deck, &group)) {
      plat::Sleep(kHeldGroupPollMs);
      continue;
    }
    if (!HoldsAny(group)) return FailPreProc2(context, Error_Something, "the held job was deleted.");
    if (group.tempDataJobNo != -1) {
      context->sheetJobSeqId = group.tempDataJobNo;
      DeleteTempImageFile(slot, context->deck, context->position);
      if (!g_printJobInfoList.MoveJob_HeldToPrint(slot, context->jobSeqId, kPrintKindPlacedImage, kNoTimeOut,
                                                  context->position)) {
        return FailPreProc2(context, Error_Printing_Busy, "MoveJob_HeldToPrint Timeout");
      }
      if (!g_printJobInfoList.WaitForJobToMoveToPrint(slot, context->sheetJobSeqId, kNoTimeOut)) {
        return FailPreProc2(context, Error_Printing_Busy, "WaitForJobToMoveToPrint Timeout");
      }
      return true;
    }
    if (group.finalizeReq == kHeldGroupGiveUp) {
      DeleteTempImageFile(slot, context->deck, context->position);
      return false;
    }
    if (group.finalizeReq == kHeldGroupPrintNow) {
      return DoPreProc2_ForcedPrint(context) || FailPreProc2WithContextCode(context, "DoPreProc2_ForcedPrint2 NG");
    }
    plat::Sleep(kHeldGroupPollMs);
  }
}

QX_PRINTCTL_END
