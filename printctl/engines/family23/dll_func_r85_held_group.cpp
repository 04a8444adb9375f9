// How a job of the R85 line waits for the deck's held image: until it has decided whether it prints
// alone (its ready mark) or has gone.
#include "engines/family23/dll_func_r85.h"
#include "engines/job_status23.h"
#include "engines/layout_job_values.h"
#include "engines/record_checks.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// Remaining counts that are no count: none left, the printer's no-count mark, and an unknown count.
constexpr uint16_t kRemainNone = 0;
constexpr uint16_t kRemainNoCount = 32768;
constexpr uint16_t kRemainUnknown = 0xFFFF;

}  // namespace

bool CDllFuncR85::WaitForHeldGroup(PrintJobContext* context) {
  for (;;) {
    HeldJobGroup group{};
    if (!g_printJobInfoList.GetHeldJob(context->idInfo.usbNo, context->deck, &group)) return false;
    if (!HoldsAny(group) || group.ready != 0) return true;
    plat::Sleep(kHeldGroupPollMs);
  }
}

bool CDllFuncR85::DoPreProc1_NormalJob(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (!WaitForHeldGroup(context)) {
    context->errCode = Error_Printing_Busy;
    return false;
  }
  return CDllFunc23::DoPreProc1_NormalJob(context);
}

bool CDllFuncR85::FailPreProc2(PrintJobContext* context, int32_t code, const char* step) {
  context->errCode = code;
  WriteLog(kLogTrace, "%sDoPreProc2(R) %s\r\n", kPrintThreadError, step);
  return false;
}

bool CDllFuncR85::FailPreProc2WithContextCode(PrintJobContext* context, const char* step) {
  return FailPreProc2(context, context->errCode != Error_NoError ? context->errCode : Error_Something, step);
}

std::optional<bool> CDllFuncR85::ReadyHeldImage(PrintJobContext* context, bool mayPrintAlone) {
  const int32_t slot = context->idInfo.usbNo;
  // Once the last job of the print list has sent its data, the printer's sheet count includes it.
  if (!g_printJobInfoList.WaitForLastPrintJobStatus(slot, context->jobSeqId, kJobSent,
                                                   CPrintJobInfoList23::kNoTimeOut, kJobStatusPollMs)) {
    return FailPreProc2(context, Error_Printing_Busy, "WaitForLastPrintJobStatus Timeout");
  }
  if (mayPrintAlone) {
    if (!PreparePrinter(context->idInfo, context->errCode)) return FailPreProc2WithContextCode(context, "PreparePrinter NG");
    uint16_t remain = 0;
    if (const int32_t result = GetMediaRemainAfterAllJobPrinted(&remain); result != Error_NoError) {
      return FailPreProc2(context, result, "GetMediaRemainAfterAllJobPrinted NG");
    }
    if (remain == kRemainNone || remain == kRemainNoCount) {
      context->errCode = kErrorNoSheetsLeft;
      WriteLog(kLogTrace, "%sDoPreProc2(R) SheetCountError [remain:%d]\r\n", kPrintThreadError, remain);
      return false;
    }
    // An odd count leaves the partner no sheet of its own: the image goes alone, now.
    if (remain != kRemainUnknown && remain % 2 != 0) {
      return DoPreProc2_ForcedPrint(context) || FailPreProc2WithContextCode(context, "DoPreProc2_ForcedPrint NG");
    }
  }
  if (!g_printJobInfoList.SetHeldJobReady(slot, context->deck, 1)) {
    return FailPreProc2(context, Error_Something, "SetHeldJobReady NG");
  }
  return std::nullopt;
}

QX_PRINTCTL_END
