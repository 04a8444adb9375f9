// The print-job threads of this process: how many run, and which job data each owns, so that the
// library's detach can wait for them, keep their callbacks from being called into a library being
// unloaded, and leave alone the data a thread still uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

class CPrintData;

// Counts a job's thread before it starts; `data` is the job's, listed in g_printDataList.
void AddJobThread(CPrintData* data);
// Undoes AddJobThread for a thread that could not be started (the data stay with the caller).
void CancelJobThread(CPrintData* data);
// The thread is done with its job's data: removed from the list and deleted, or deleted here when
// detach has left them to the thread.
void FreeJobThreadData(CPrintData* data);
// False once detach has begun.
bool MayCallJobCallback();
// The thread's very last step.
void EndJobThread();
size_t GetRunningJobThreads();

// Detach: from now on no thread calls its callback.
void BeginJobThreadsDetach();
// Up to `timeOut` ms (scaled clock) until no job thread runs; true when none does.
bool WaitForJobThreads(uint32_t timeOut);
// Takes the data of the threads still running out of g_printDataList, so that freeing the list
// leaves them to the threads, which delete them at their end.
void LeaveJobDataToRunningThreads();
// Attach: callbacks are called again. Threads a previous detach left running stay counted.
// Frees the record list's memory when no job thread runs (at detach, once they all ended).
void ReleaseJobThreadRecords();
void ResetJobThreadsDetach();

// Across a fork without exec, with the job list: the child runs none of the parent's job threads, and
// their data stay theirs (never freed in the child).
void PrepareJobThreadsForFork();
void ResumeJobThreadsInParent();
void ForgetJobThreadsInForkedChild();

QX_PRINTCTL_END
