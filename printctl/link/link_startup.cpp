/*
 * Runs the link layer's attach and detach steps in a fixed order, plus a detach that leaves the
 * shared state to threads still running. The module is stored before the settings are read because
 * the settings file is found beside the module's own file, and the log starts only after its
 * settings are known.
 */
#include "link/link_startup.h"

#include "link/build_own_tables.h"
#include "link/kept_for_threads_inside.h"
#include "link/library_module.h"
#include "link/library_mutex_set.h"
#include "link/link_globals.h"
#include "link/log_settings.h"
#include "link/log_writer.h"
#include "link/qxddat_section.h"
#include "link/shared_tables.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kAttachBanner = ">>>>>>>>>>>>>>>>>>> DLLMain DLL_PROCESS_ATTACH >>>>>>>>>>>>>>>>>>>";
constexpr const char* kDetachBanner = "<<<<<<<<<<<<<<<<<<< DLLMain DLL_PROCESS_DETTACH <<<<<<<<<<<<<<<<<<";

}  // namespace

void AttachLink(plat::ModuleHandle module, void (*onFirstAttach)()) {
  // On the original platform the section is part of the library image, there before anything runs.
  AttachQxddat();
  g_moduleHandle.store(module);
  AttachBuildOwnProcessState();
  LoadDebugSettings();
  InitLog();
  // The lock must be marked created before the banner: WriteLog writes nothing while it is not.
  InitLogLock();
  WriteLog(kLogError, "%s\r\n", kAttachBanner);
  CreateLibraryMutexes();
  OpenSharedListMutexes();
  InitialiseSharedTablesOnFirstAttach(onFirstAttach);
}

void DetachLink() {
  ReleaseHeldLibraryMutexes();
  CloseLibraryMutexes();
  CloseSharedListMutexes();
  WriteLog(kLogError, "%s\r\n\n", kDetachBanner);
  DeleteLogLock();
  DetachQxddat();
}

void LeaveLinkToThreadsInside() {
  // The flag is set first, and the section and mutex handles are left open for the threads still
  // using them.
  g_leftToThreadsInside.store(true);
  ReleaseHeldLibraryMutexes();
  WriteLog(kLogError, "%s\r\n\n", kDetachBanner);
}

QX_PRINTCTL_END
