#include "link/link_startup.h"

#include <cstdint>
#include <vector>

#include "link/library_module.h"
#include "link/library_mutex_set.h"
#include "link/link_globals.h"
#include "link/log_settings.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/qxddat_section.h"
#include "link/shared_tables.h"
#include "usbif/qorbel.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kAttachBanner = ">>>>>>>>>>>>>>>>>>> DLLMain DLL_PROCESS_ATTACH >>>>>>>>>>>>>>>>>>>";
constexpr const char* kDetachBanner = "<<<<<<<<<<<<<<<<<<< DLLMain DLL_PROCESS_DETTACH <<<<<<<<<<<<<<<<<<";

}  // namespace

void AttachLink(plat::ModuleHandle module, void (*onFirstAttach)()) {
  // On the original platform the section is part of the library image, there before anything runs.
  AttachQxddat();
  g_moduleHandle.store(module);
  if constexpr (BuildProfile::kHasSendImagePrintLock) {
    for (auto& flag : g_sendImagePrintLock) flag.store(0);
  }
  LoadDebugSettings();
  InitLog();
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

void HandSupportedUsbIdsToInterface() {
  std::vector<uint32_t> list(static_cast<size_t>(GetSupportedUsbIds(nullptr)));
  GetSupportedUsbIds(list.data());
  SetVenderProductID(list.data(), static_cast<int32_t>(list.size()));
}

QX_PRINTCTL_END
