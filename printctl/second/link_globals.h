// The second build's link-layer global objects: the full build's without the connection list and
// the send locks, which this build does not have. They are defined with the engines' in one file
// (engines/process_globals.cpp), so that they are built in a fixed order before the library's attach
// step runs, and destroyed in reverse order after detach.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "build_profile.h"
#include "link/library_mutex_set.h"
#include "link/print_job_info_list23.h"
#include "link/printer_info_list.h"
#include "link/qxddat.h"
#include "shared_section.h"

QX_PRINTCTL_BEGIN

// This process's mapping of the shared section, and the section itself (null while unmapped).
extern std::unique_ptr<plat::SharedSection> g_qxddatSection;
extern std::atomic<QXDDAT*> g_qxddat;

extern LibraryMutexSet g_libraryMutexSet;

// The interface name every port open of the exports passes; null until QXUXInit.
extern std::atomic<const char*> g_interfaceName;

// The shared lists, built after the engines' print-data list.
extern CPrinterInfoList g_printerInfoList;
extern CPrintJobInfoList23 g_printJobInfoList;

QX_PRINTCTL_END
