// What runs when a process loads or unloads the library, in its fixed order. The library entry calls
// these; tests call them in child processes without loading the library.
#pragma once

#include "profile/build_profile.h"
#include "platform/module.h"

QX_PRINTCTL_BEGIN

// Maps the shared section, stores the module, reads the settings, starts the log, creates the named
// mutexes, initialises the shared tables when this is the first process on the machine (clearing the
// images held for layout sheets), starts the print-data list, and hands the supported USB ids to the
// USB interface library. Whatever fails inside is not reported.
void ProcessAttach(plat::ModuleHandle module);
// Waits a bounded time for the print-job threads and frees the print data, ends the imaging threads and
// frees the pixel blocks kept for reuse, releases the named mutexes this process still holds, closes
// them and the lists' mutexes, ends the log and unmaps the section; the section's contents stay for the
// other processes. A job thread still running past the bound, or another thread still inside an export
// (the process ends from one of its threads while another calls the library), keeps the print data, the
// imaging threads, the kept blocks, the mutexes, the log and the section.
void ProcessDetach();

QX_PRINTCTL_END
