#include "api/library_startup.h"

#include "engines/engine_startup.h"
#include "link/link_startup.h"

QX_PRINTCTL_BEGIN

void ProcessAttach(plat::ModuleHandle module) {
  AttachLink(module, &DeleteLeftoverTempFiles);
  AttachEngines();
  if constexpr (BuildProfile::kHandsUsbIdsToInterface) HandSupportedUsbIdsToInterface();
}

void ProcessDetach() {
  DetachEngines();
  DetachLink();
}

QX_PRINTCTL_END
