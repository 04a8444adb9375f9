// The link layer's per-process state around a fork without exec: the child has none of the parent's
// threads, so it holds none of their mutexes, send locks or job entries, and starts as a process that
// has done nothing yet would.
#pragma once

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Before the fork: holds the log and the job entries, so that the child gets them whole.
void PrepareLinkForFork();
void ResumeLinkInParent();
// In the child: no send lock set, no library mutex held, no job entry of its own.
void StartLinkInForkedChild();

QX_PRINTCTL_END
