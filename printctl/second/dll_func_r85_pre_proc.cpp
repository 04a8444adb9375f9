// The second build's R85 line's pre-processing of two-image sheets: a job waits while the deck's held
// image has not decided yet whether it prints alone, and the held image decides it from the sheets
// the printer will have left.
#include "engines/family23/dll_func_r85.h"
#include "engines/job_status23.h"
#include "engines/layout_job_values.h"
#include "engines/record_checks.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kNoTimeOut = CPrintJobInfoList23::kNoTimeOut;
constexpr const char* kStage = "DoPreProc2(R)";

// Remaining counts that are no count: none left, the printer's no-count mark, and an unknown count.
constexpr uint16_t kRemainNone = 0;
constexpr uint16_t kRemainNoCount = 32768;
constexpr uint16_t kRemainUnknown = 0xFFFF;

// The stage fails with `code` and the step's line.
bool Fail(PrintJobContext* context, int32_t code, const char* step) {
  context->errCode = code;
  WriteLog(kLogTrace, "%s%s %s\r\n", kPrintThreadError, kStage, step);
  return false;
}

// A step that failed with the code it left in the context; a failure without one must not end the
// job as a success.
bool FailWithContextCode(PrintJobContext* context, const char* step) {
  return Fail(context, context->errCode != Error_NoError ? context->errCode : Error_Something, step);
}

}  // namespace

bool CDllFuncR85::CheckKGx2Type(PrintJobContext* context, bool* first) {
  if (context == nullptr) return false;
  if (!WaitForHeldGroup(context)) {
    context->errCode = Error_Printing_Busy;
    return false;
  }
  return CDllFunc23::CheckKGx2Type(context, first);
}

bool CDllFuncR85::DoPreProc2(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (context->kgx2 == 0 || context->sender != 0) return true;
  const int32_t slot = context->idInfo.usbNo;

  // Once the last job of the print list has sent its data, the printer's sheet count includes it.
  if (!g_printJobInfoList.WaitForLastPrintJobStatus(slot, context->jobSeqId, kJobSent, kNoTimeOut,
                                                   kJobStatusPollMs)) {
    return Fail(context, Error_Printing_Busy, "WaitForLastPrintJobStatus Timeout");
  }

  // A matte of the second kind or an ink skip cannot share a sheet with an image printed alone.
  if (context->effect.overcoatMode != kOvercoatMatte2 && context->params.inkSkip == 0) {
    if (!PreparePrinter(context->idInfo, context->errCode)) return FailWithContextCode(context, "PreparePrinter NG");
    uint16_t remain = 0;
    if (const int32_t result = GetMediaRemainAfterAllJobPrinted(&remain); result != Error_NoError) {
      return Fail(context, result, "GetMediaRemainAfterAllJobPrinted NG");
    }
    if (remain == kRemainNone || remain == kRemainNoCount) {
      context->errCode = kErrorNoSheetsLeft;
      WriteLog(kLogTrace, "%s%s SheetCountError [remain:%d]\r\n", kPrintThreadError, kStage, remain);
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
  return WaitForSheetOfHeldJob(context, kStage, "DoPreProc2_ForcedPrint2 NG");
}

QX_PRINTCTL_END
