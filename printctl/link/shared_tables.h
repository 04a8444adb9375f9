// The shared section as a whole: its first initialisation on the machine, the reset that returns the
// machine to no known printers and no jobs, and the list mutexes that attach and detach open and close.
#pragma once

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Opens the mutexes of the shared lists, in the order attach needs; a failure is not reported.
void OpenSharedListMutexes();
void CloseSharedListMutexes();

// When this process is the first on the machine (the section's initialised flag is 0): empties every
// table for 32 printers, then runs `deleteLeftoverFiles` (when given), then sets the flag. Serialised
// between processes attaching at the same moment.
void InitialiseSharedTablesOnFirstAttach(void (*deleteLeftoverFiles)());

// Empties every table, each under its own mutex; a table whose lock fails is left as it is.
void ResetSharedTables();

// The spare block is only ever cleared.
void ResetSpareBlock();

QX_PRINTCTL_END
