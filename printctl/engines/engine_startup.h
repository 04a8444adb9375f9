// The engines' part of what runs when a process loads or unloads the library. The library's attach
// runs AttachEngines after the link layer's attach, its detach runs DetachEngines before the link
// layer's detach.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// What the first process on the machine clears while the shared tables are initialised: the images
// held for a layout sheet by processes gone before it, which will never be printed.
void DeleteLeftoverTempFiles();

// Starts the print-data list and lets the print-job threads call their callbacks again.
void AttachEngines();
// Frees the print data listed and the records of the print-job threads; once none of them runs.
void DetachEngines();

// How long detach waits for the process's print-job threads before it leaves their print data alone.
inline constexpr uint32_t kJobThreadsDetachWait = 10000;
// Waits up to `timeOut` ms until no print-job thread of this process runs; true when none runs. From
// its start no thread calls its job's callback; the print data of threads still running afterwards
// are left to them (they free them at their end).
bool WaitForRunningJobThreads(uint32_t timeOut);

QX_PRINTCTL_END
