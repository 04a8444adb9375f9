// This process's attachment to the shared section.
#pragma once

#include "profile/build_profile.h"
#include "link/qxddat.h"

QX_PRINTCTL_BEGIN

// Maps the build's section (a second call keeps the first mapping); false when the platform refuses.
bool AttachQxddat();
// Unmaps it; the section outlives this process while another one has it attached.
void DetachQxddat();
// The section, or null while this process is not attached.
QXDDAT* GetQxddat();

QX_PRINTCTL_END
