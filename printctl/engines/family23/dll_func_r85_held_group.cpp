// How a job of the R85 line waits for the deck's held image: until it has decided whether it prints
// alone (its ready mark) or has gone.
#include "clock.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/layout_job_values.h"
#include "link/link_globals.h"

QX_PRINTCTL_BEGIN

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

QX_PRINTCTL_END
