// The one definition point of the link layer's per-process global objects: within one file they are
// built in the order written and destroyed in reverse, which across files is not so. The second build
// has no connection list and no send locks.
#include "link/link_globals.h"

#include "link/kept_for_threads_inside.h"

QX_PRINTCTL_BEGIN

std::atomic<bool> g_leftToThreadsInside{false};

// A detach that leaves the section to threads still in the library does not touch the mapping they read,
// and the process's end, not its destructor, unmaps it.
namespace {
KeptForThreadsInside<std::unique_ptr<plat::SharedSection>> qxddatSection;
}  // namespace
std::unique_ptr<plat::SharedSection>& g_qxddatSection = qxddatSection.object;
std::atomic<QXDDAT*> g_qxddat{nullptr};

namespace {
KeptForThreadsInside<LibraryMutexSet> libraryMutexSet;
}  // namespace
LibraryMutexSet& g_libraryMutexSet = libraryMutexSet.object;

std::atomic<const char*> g_interfaceName{nullptr};
QX_FULL_BUILD_ONLY(std::atomic<int32_t> g_sendImagePrintLock[kPrinterSlots] = {};)

// The shared lists, built in this order after the engines' print-data list.
namespace {
QX_FULL_BUILD_ONLY(KeptForThreadsInside<CConnectPSInfoList> connectPSInfoList;)
KeptForThreadsInside<CPrinterInfoList> printerInfoList;
KeptForThreadsInside<CPrintJobInfoList23> printJobInfoList;
}  // namespace
QX_FULL_BUILD_ONLY(CConnectPSInfoList& g_connectPSInfoList = connectPSInfoList.object;)
CPrinterInfoList& g_printerInfoList = printerInfoList.object;
CPrintJobInfoList23& g_printJobInfoList = printJobInfoList.object;

QX_PRINTCTL_END
