// The R85 line's pre-processing of layout jobs: a job waits while the deck's held image has not
// decided yet whether it prints alone, and the held image decides it from the sheets the printer
// will have left.
#include "clock.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/job_status23.h"
#include "engines/layout_job_values.h"
#include "engines/record_checks.h"
#include "engines/temp_image_file.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kNoTimeOut = CPrintJobInfoList23::kNoTimeOut;

// Remaining counts that are no count: none left, the printer's no-count mark, and an unknown count.
constexpr uint16_t kRemainNone = 0;
constexpr uint16_t kRemainNoCount = 32768;
constexpr uint16_t kRemainUnknown = 0xFFFF;

// The stage fails with `code` and the step's line.
bool Fail(PrintJobContext* context, int32_t code, const char* step) {
  context->errCode = code;
  WriteLog(kLogTrace, "%sDoPreProc2(R) %s\r\n", kPrintThreadError, step);
  return false;
}

// A step that failed with the code it left in the context; a failure without one must not end the
// job as a success.
bool FailWithContextCode(PrintJobContext* context, const char* step) {
  return Fail(context, context->errCode != Error_NoError ? context->errCode : Error_Something, step);
}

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

  // Once the last job of the print list has sent its data, the printer's sheet count includes it.
  if (!g_printJobInfoList.WaitForLastPrintJobStatus(slot, context->jobSeqId, kJobSent, kNoTimeOut,
                                                   kJobStatusPollMs)) {
    return Fail(context, Error_Printing_Busy, "WaitForLastPrintJobStatus Timeout");
  }

  // Without a partner that could be dropped the image always waits for one.
  const bool mayPrintAlone = context->effect.overcoatMode != kOvercoatMatte2 && context->params.inkSkip != 1 &&
                             context->layoutRow->droppable != 0;
  if (mayPrintAlone) {
    if (!PreparePrinter(context->idInfo, context->errCode)) return FailWithContextCode(context, "PreparePrinter NG");
    uint16_t remain = 0;
    if (const int32_t result = GetMediaRemainAfterAllJobPrinted(&remain); result != Error_NoError) {
      return Fail(context, result, "GetMediaRemainAfterAllJobPrinted NG");
    }
    if (remain == kRemainNone || remain == kRemainNoCount) {
      context->errCode = kErrorNoSheetsLeft;
      WriteLog(kLogTrace, "%sDoPreProc2(R) SheetCountError [remain:%d]\r\n", kPrintThreadError, remain);
      return false;
    }
    // An odd count leaves the partner no sheet of its own: the image goes alone, now.
    if (remain != kRemainUnknown && remain % 2 != 0) {
      return DoPreProc2_ForcedPrint(context) || FailWithContextCode(context, "DoPreProc2_ForcedPrint NG");
    }
  }

  if (!g_printJobInfoList.SetHeldJobReady(slot, context->deck, 1)) {
    return Fail(context, Error_Something, "SetHeldJobReady NG");
  }
  for (;;) {
    HeldJobGroup group{};
    // A read the list's lock refused says nothing of the group: try again at the next poll.
    if (!g_printJobInfoList.GetHeldJob(slot, context->deck, &group)) {
      plat::Sleep(kHeldGroupPollMs);
      continue;
    }
    if (!HoldsAny(group)) return Fail(context, Error_Something, "the held job was deleted.");
    if (group.tempDataJobNo != -1) {
      context->sheetJobSeqId = group.tempDataJobNo;
      DeleteTempImageFile(slot, context->deck, context->position);
      if (!g_printJobInfoList.MoveJob_HeldToPrint(slot, context->jobSeqId, kPrintKindPlacedImage, kNoTimeOut,
                                                  context->position)) {
        return Fail(context, Error_Printing_Busy, "MoveJob_HeldToPrint Timeout");
      }
      if (!g_printJobInfoList.WaitForJobToMoveToPrint(slot, context->sheetJobSeqId, kNoTimeOut)) {
        return Fail(context, Error_Printing_Busy, "WaitForJobToMoveToPrint Timeout");
      }
      return true;
    }
    if (group.finalizeReq == kHeldGroupGiveUp) {
      DeleteTempImageFile(slot, context->deck, context->position);
      return false;
    }
    if (group.finalizeReq == kHeldGroupPrintNow) {
      return DoPreProc2_ForcedPrint(context) || FailWithContextCode(context, "DoPreProc2_ForcedPrint2 NG");
    }
    plat::Sleep(kHeldGroupPollMs);
  }
}

QX_PRINTCTL_END
