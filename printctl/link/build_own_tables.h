// The state that only one build has, at the places of start-up and reset where it takes its turn:
// the full build's printer-to-sorter links and send locks, the second build's second spare block.
// Each build defines these in a file of its own (link/build_own_tables.cpp,
// link/second/spare_block_tables.cpp).
#pragma once

#include "profile/build_profile.h"
#include "link/qxddat.h"

QX_PRINTCTL_BEGIN

// At every attach, before the settings are read.
void AttachBuildOwnProcessState();
// At the first attach, after the job-information table.
void InitBuildOwnTables(QXDDAT& section);
// Before the printer-information and job lists' mutexes.
void OpenBuildOwnListMutexes();
void CloseBuildOwnListMutexes();
// At the reset, after the job-information table.
void ResetBuildOwnTables();

QX_PRINTCTL_END
