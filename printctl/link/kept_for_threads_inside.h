// A global object of the library that the threads inside it use: its job threads and the callers
// inside an export. It is destroyed with the library, unless the library's detach found such threads
// still inside as the process ends and left to them what they use (LeaveLinkToThreadsInside): then it
// is never destroyed, as those threads go on using it until the process is gone.
#pragma once

#include <atomic>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// Set once by the detach that leaves the library's objects to the threads still inside it.
extern std::atomic<bool> g_leftToThreadsInside;

// A union, so that the object's destructor runs only when this one calls it, and so that a reference
// bound to `object` is initialised before any code of the library runs.
template <class T>
union KeptForThreadsInside {
  KeptForThreadsInside() : object() {}
  ~KeptForThreadsInside() {
    if (!g_leftToThreadsInside.load()) object.~T();
  }
  KeptForThreadsInside(const KeptForThreadsInside&) = delete;
  KeptForThreadsInside& operator=(const KeptForThreadsInside&) = delete;

  T object;
};

QX_PRINTCTL_END
