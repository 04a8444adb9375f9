// The second build's R85 line's pre-processing of two-image sheets: a job waits while the deck's held
// image has not decided yet whether it prints alone, and the held image decides it from the sheets
// the printer will have left.
#include "engines/family23/dll_func_r85.h"
#include "engines/layout_job_values.h"
#include "engines/record_checks.h"

QX_PRINTCTL_BEGIN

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
  // A matte of the second kind or an ink skip cannot share a sheet with an image printed alone.
  const bool mayPrintAlone = context->effect.overcoatMode != kOvercoatMatte2 && context->params.inkSkip == 0;
  if (const std::optional<bool> ended = ReadyHeldImage(context, mayPrintAlone)) return *ended;
  return WaitForSheetOfHeldJob(context, "DoPreProc2(R)", "DoPreProc2_ForcedPrint2 NG");
}

QX_PRINTCTL_END
