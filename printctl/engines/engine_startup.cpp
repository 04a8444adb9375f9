#include "engines/engine_startup.h"

#include "engines/engine_globals.h"
#include "engines/job_threads.h"
#include "engines/temp_image_file.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

void DeleteLeftoverTempFiles() { DeleteAllTempFiles(); }

void AttachEngines() {
  g_printDataList.Initialize();
  ResetJobThreadsDetach();
}

void DetachEngines() {
  g_printDataList.DeleteAll();
  // A library unloaded before the process ends takes nothing of its own heap with it.
  ReleaseJobThreadRecords();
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
