// The link layer's part of what runs when a process loads or unloads the library, in its fixed order.
// The library's attach and detach call these around the engines' part.
#pragma once

#include "profile/build_profile.h"
#include "platform/module.h"

QX_PRINTCTL_BEGIN

// Maps the shared section, stores the module, clears the send locks, reads the settings, starts the
// log, creates the named mutexes and opens the lists' mutexes, then initialises the shared tables
// when this is the first process on the machine, running `onFirstAttach` (when given) before it sets
// their flag. Whatever fails inside is not reported.
void AttachLink(plat::ModuleHandle module, void (*onFirstAttach)());
// Releases the named mutexes this process still holds, closes them and the lists' mutexes, ends the
// log and unmaps the section; the section's contents stay for the other processes.
void DetachLink();
// Detach while job threads of this process, or callers inside its exports, still run: releases the
// named mutexes this thread holds, and leaves the section, the mutexes and the log to those threads; the
// process's end takes them.
void LeaveLinkToThreadsInside();

// Restricts the USB interface library to the vendor and product ids of the model table.
void HandSupportedUsbIdsToInterface();

QX_PRINTCTL_END
