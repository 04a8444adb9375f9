// The second build's own table: a second spare block, only ever cleared. It keeps no list of its
// own besides the shared ones.
#include "link/build_own_tables.h"

#include <cstring>

#include "second/job_info_two_slots.h"

QX_PRINTCTL_BEGIN

void InitBuildOwnTables(QXDDAT& section) { std::memset(section.SpareBlockD, 0, sizeof section.SpareBlockD); }

void OpenBuildOwnListMutexes() {}

void CloseBuildOwnListMutexes() {}

void ResetBuildOwnTables() { ResetSpareBlockD(); }

QX_PRINTCTL_END
