// The link layer's per-process global objects. They are defined in one file (link/link_globals.cpp),
// so that they are built in a fixed order, after the engines' print-data list and before the
// library's attach step runs, and destroyed in reverse order after detach, unless detach left them to
// threads still running in the library (link/kept_for_threads_inside.h). The connection list and
// the send locks are the full build's: the second build, which has neither, defines them not, so a
// use of them there fails to link.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "profile/build_profile.h"
#include "link/connect_ps_info_list.h"
#include "link/library_mutex_set.h"
#include "link/print_job_info_list23.h"
#include "link/printer_info_list.h"
#include "link/qxddat.h"
#include "platform/shared_section.h"

QX_PRINTCTL_BEGIN

// This process's mapping of the shared section, and the section itself (null while unmapped).
extern std::unique_ptr<plat::SharedSection>& g_qxddatSection;
extern std::atomic<QXDDAT*> g_qxddat;

extern LibraryMutexSet& g_libraryMutexSet;

// The interface name every port open of the exports passes; null until QXUXInit.
extern std::atomic<const char*> g_interfaceName;
// Per-process send locks, one per usbNo.
extern std::atomic<int32_t> g_sendImagePrintLock[kPrinterSlots];

// The shared lists, built after the engines' print-data list.
extern CConnectPSInfoList& g_connectPSInfoList;
extern CPrinterInfoList& g_printerInfoList;
extern CPrintJobInfoList23& g_printJobInfoList;

QX_PRINTCTL_END
