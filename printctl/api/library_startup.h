// What runs when a process loads or unloads the library, in its fixed order. The library entry calls
// these; tests call them in child processes without loading the library.
#pragma once

#include <cstdint>

#include "build_profile.h"
#include "module.h"

QX_PRINTCTL_BEGIN

// Maps the shared section, stores the module, reads the settings, starts the log, creates the named
// mutexes, initialises the shared tables when this is the first process on the machine, and hands the
// supported USB ids to the USB interface library. Whatever fails inside is not reported.
void ProcessAttach(plat::ModuleHandle module);
// Releases the named mutexes this process still holds, closes them and the lists' mutexes, ends the
// log and unmaps the section; the section's contents stay for the other processes.
void ProcessDetach();

// How long detach waits for the process's print-job threads before it leaves their print data alone.
inline constexpr uint32_t kJobThreadsDetachWait = 10000;
// Waits up to `timeOut` ms until no print-job thread of this process runs; true when none runs. From
// its start no thread calls its job's callback; the print data of threads still running afterwards
// are left to them (they free them at their end).
bool WaitForRunningJobThreads(uint32_t timeOut);

QX_PRINTCTL_END
