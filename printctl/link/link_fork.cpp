#include "link/link_fork.h"

#include "link/build_own_tables.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/section_holders.h"

QX_PRINTCTL_BEGIN

void PrepareLinkForFork() {
  LockJobEntriesForFork();
  LockLogForFork();
}

void ResumeLinkInParent() {
  UnlockLogInParent();
  UnlockJobEntriesAfterFork();
}

void StartLinkInForkedChild() {
  RenewLogLockInForkedChild();
  UnlockJobEntriesAfterFork();
  // The holdings themselves went with the fork; only their records are left.
  DropJobEntriesInForkedChild();
  // Set by the parent's threads: none of them runs here, so none will clear them.
  AttachBuildOwnProcessState();
  for (LibraryMutex& mutex : g_libraryMutexSet.mutexes) mutex.held.store(0);
}

QX_PRINTCTL_END
