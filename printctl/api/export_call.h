// The span of one call of an export, which every export opens with. Its thread's cancellation is
// deferred for the whole span (platform/cancel_deferral.h), and the thread counts as one inside the
// library: the library's detach, which runs when the process ends from whichever thread, frees nothing
// under a thread that is still inside an export.
#pragma once

#include "profile/build_profile.h"
#include "platform/cancel_deferral.h"

QX_PRINTCTL_BEGIN

class ExportCall {
 public:
  ExportCall();
  ~ExportCall();
  ExportCall(const ExportCall&) = delete;
  ExportCall& operator=(const ExportCall&) = delete;

 private:
  plat::CancelDeferral deferral_;
};

// Whether a thread other than the calling one is inside an export. The calling thread's own calls (an
// export called from a callback of another, exit called from a callback) do not count.
bool IsAnotherThreadInExports();

QX_PRINTCTL_END
