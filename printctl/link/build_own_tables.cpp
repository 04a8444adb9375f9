// The full build's own table: the printer-to-sorter links, a shared list of their own.
#include "link/build_own_tables.h"

#include "link/link_globals.h"

QX_PRINTCTL_BEGIN

void InitBuildOwnTables(QXDDAT& /*section*/) { g_connectPSInfoList.InitData(); }

void OpenBuildOwnListMutexes() { g_connectPSInfoList.OpenMutex(); }

void CloseBuildOwnListMutexes() { g_connectPSInfoList.CloseMutex(); }

void ResetBuildOwnTables() { g_connectPSInfoList.Reset(); }

QX_PRINTCTL_END
