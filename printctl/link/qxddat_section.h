// This process's attachment to the shared section.
#pragma once

#include "build_profile.h"
#include "link/qxddat.h"

QX_PRINTCTL_BEGIN

// Maps the build's section (a second call keeps the first mapping); false when the platform refuses.
bool AttachQxddat();
// Unmaps it; the section outlives this process while another one has it attached.
void DetachQxddat();
// Keeps the section mapped for as long as the process lives, for the threads still running in the
// library when it detaches; the process's end unmaps it.
void LeaveQxddatMapped();
// The section, or null while this process is not attached.
QXDDAT* GetQxddat();

QX_PRINTCTL_END
