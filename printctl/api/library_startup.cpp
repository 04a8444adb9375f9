#include "api/library_startup.h"

#include "engines/engine_startup.h"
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
  if (!DetachEngines()) {
    // A job thread still runs past the bound: nothing it uses is freed under it.
    LeaveLinkToRunningJobs();
    return;
  }
  // The jobs are done with the imaging threads and the kept pixel blocks.
  qx::EndImagingThreads();
  qx::FreeBandBuffers();
  DetachLink();
}

QX_PRINTCTL_END
