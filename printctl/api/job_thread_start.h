// Starting the thread of a print job of the exports that run their jobs themselves, counted before it
// runs so that the library's detach never misses it.
#pragma once

#include "profile/build_profile.h"
#include "platform/thread.h"

QX_PRINTCTL_BEGIN

class CPrintData;

// Starts `proc` on the job's data, which are listed in g_printDataList. False when the thread cannot
// start: the job is then removed from the list and deleted, and nothing reports it.
bool StartJobThread(plat::ThreadProc proc, CPrintData* data);
// Starts `proc` on `arg` for a job that has no data (its callback reports the failure); false when
// the thread cannot start.
bool StartJobThreadWithoutData(plat::ThreadProc proc, void* arg);

QX_PRINTCTL_END
