// The one definition point of the link layer's per-process global objects: within one file they are
// built in the order written and destroyed in reverse, which across files is not so. The second build
// has no connection list and no send locks.
#include "link/link_globals.h"

QX_PRINTCTL_BEGIN

std::unique_ptr<plat::SharedSection> g_qxddatSection;
std::atomic<QXDDAT*> g_qxddat{nullptr};

LibraryMutexSet g_libraryMutexSet;

std::atomic<const char*> g_interfaceName{nullptr};
QX_FULL_BUILD_ONLY(std::atomic<int32_t> g_sendImagePrintLock[kPrinterSlots] = {};)

// The shared lists, built in this order after the engines' print-data list.
QX_FULL_BUILD_ONLY(CConnectPSInfoList g_connectPSInfoList;)
CPrinterInfoList g_printerInfoList;
CPrintJobInfoList23 g_printJobInfoList;

QX_PRINTCTL_END
