// A global object of the library that job threads and callers use. It is destroyed with the library,
// unless the library's detach found job threads, or callers inside an export, still running as the
// process ends and left to them what they use (LeaveLinkToRunningJobs): then it is never destroyed, as
// those threads go on using it until the process is gone.
#pragma once

#include <atomic>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Set once by the detach that leaves the library's objects to the threads still running in it.
extern std::atomic<bool> g_leftToRunningJobs;

// A union, so that the object's destructor runs only when this one calls it, and so that a reference
// bound to `object` is initialised before any code of the library runs.
template <class T>
union KeptForRunningJobs {
  KeptForRunningJobs() : object() {}
  ~KeptForRunningJobs() {
    if (!g_leftToRunningJobs.load()) object.~T();
  }
  KeptForRunningJobs(const KeptForRunningJobs&) = delete;
  KeptForRunningJobs& operator=(const KeptForRunningJobs&) = delete;

  T object;
};

QX_PRINTCTL_END
