// The second build's own table: a second spare block, only ever cleared. It keeps no list of its
// own besides the shared ones.
#include "link/build_own_tables.h"

#include <cstring>

#include "link/library_mutex_set.h"
#include "link/second/spare_block_d.h"

QX_PRINTCTL_BEGIN

void ResetSpareBlockD() {
  TableLock lock(kSeventhMutexId);
  if (!lock) return;
  std::memset(lock.section().SpareBlockD, 0, sizeof lock.section().SpareBlockD);
}

// No send locks to clear, and no USB ids handed to anybody.
void AttachBuildOwnProcessState() {}

void InitBuildOwnTables(QXDDAT& section) { std::memset(section.SpareBlockD, 0, sizeof section.SpareBlockD); }

void OpenBuildOwnListMutexes() {}

void CloseBuildOwnListMutexes() {}

void ResetBuildOwnTables() { ResetSpareBlockD(); }

QX_PRINTCTL_END
