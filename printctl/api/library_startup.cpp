#include "api/library_startup.h"

#include <vector>

#include "api/library_globals.h"
#include "engines/job_threads.h"
#include "engines/temp_image_file.h"
#include "link/library_module.h"
#include "link/library_mutex_set.h"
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

void HandSupportedUsbIdsToInterface() {
  std::vector<uint32_t> list(static_cast<size_t>(GetSupportedUsbIds(nullptr)));
  GetSupportedUsbIds(list.data());
  SetVenderProductID(list.data(), static_cast<int32_t>(list.size()));
}

}  // namespace

void ProcessAttach(plat::ModuleHandle module) {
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
  // Images held for a layout sheet by processes gone before this first attach will never be printed.
  InitialiseSharedTablesOnFirstAttach([] { DeleteAllTempFiles(); });
  g_printDataList.Initialize();
  ResetJobThreadsDetach();
  if constexpr (BuildProfile::kHandsUsbIdsToInterface) HandSupportedUsbIdsToInterface();
}

void ProcessDetach() {
  // The print data of a job whose thread still runs must not be freed under it.
  WaitForRunningJobThreads(kJobThreadsDetachWait);
  g_printDataList.DeleteAll();
  ReleaseHeldLibraryMutexes();
  CloseLibraryMutexes();
  CloseSharedListMutexes();
  WriteLog(kLogError, "%s\r\n\n", kDetachBanner);
  DeleteLogLock();
  DetachQxddat();
}

bool WaitForRunningJobThreads(uint32_t timeOut) {
  // From here on a job's thread that ends calls no callback.
  BeginJobThreadsDetach();
  if (WaitForJobThreads(timeOut)) return true;
  WriteLog(kLogTrace, "DLLMain Error : WaitForRunningJobThreads Timeout [threads:%d]\r\n",
           static_cast<int32_t>(GetRunningJobThreads()));
  // Freeing the print data under a thread that still runs would pull them from under it.
  LeaveJobDataToRunningThreads();
  return false;
}

QX_PRINTCTL_END
