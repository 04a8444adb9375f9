#include "api/library_startup.h"

#include "api/export_call.h"
#include "engines/engine_startup.h"
#include "engines/job_threads.h"
#include "imaging/band_buffer_cache.h"
#include "imaging/imaging_thread_pool.h"
#include "link/link_startup.h"

QX_PRINTCTL_BEGIN

void ProcessAttach(plat::ModuleHandle module) {
  AttachLink(module, &DeleteLeftoverTempFiles);
  AttachEngines();
  if constexpr (BuildProfile::kHandsUsbIdsToInterface) HandSupportedUsbIdsToInterface();
}

void ProcessDetach() {
  WaitForRunningJobThreads(kJobThreadsDetachWait);
  // A job thread still running past the bound, or a thread still inside an export as the process ends
  // from another one, goes on with what it uses: nothing of it is freed under it. Asked after the wait,
  // the exports first: a caller that has left its export started its jobs' threads before it left.
  if (IsAnotherThreadInExports() || GetRunningJobThreads() != 0) {
    LeaveLinkToThreadsInside();
    return;
  }
  DetachEngines();
  // The jobs are done with the imaging threads and the kept pixel blocks.
  qx::EndImagingThreads();
  qx::FreeBandBuffers();
  DetachLink();
}

QX_PRINTCTL_END
