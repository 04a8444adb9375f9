/*
 * Starts a print job's thread after calling AddJobThread. On a failed start it calls
 * CancelJobThread and, for a job with data, removes the job from g_printDataList before returning
 * false.
 */
#include "api/job_thread_start.h"

#include "engines/engine_globals.h"
#include "engines/job_threads.h"
#include "engines/print_data_list.h"
#include "platform/handle.h"

QX_PRINTCTL_BEGIN

bool StartJobThread(plat::ThreadProc proc, CPrintData* data) {
  AddJobThread(data);
  const plat::Handle thread = plat::BeginThread(proc, data, nullptr);
  if (thread == plat::kInvalidHandle) {
    // Nobody would report or free the job.
    CancelJobThread(data);
    g_printDataList.Remove(data);
    return false;
  }
  // Closing the handle leaves the thread running on its own.
  plat::CloseHandle(thread);
  return true;
}

bool StartJobThreadWithoutData(plat::ThreadProc proc, void* arg) {
  AddJobThread(nullptr);
  const plat::Handle thread = plat::BeginThread(proc, arg, nullptr);
  if (thread == plat::kInvalidHandle) {
    CancelJobThread(nullptr);
    return false;
  }
  plat::CloseHandle(thread);
  return true;
}

QX_PRINTCTL_END
