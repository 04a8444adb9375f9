// Whether a thread of this process is blocked on a lock: for a test that lets go of a lock once another
// thread waits for it, rather than after a while.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace qx::testing {

// Whether thread `tid` of this process waits in a futex, as a thread blocked on a lock does.
inline bool ThreadWaitsInAFutex(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return static_cast<bool>(in >> number) && number == SYS_futex;
}

}  // namespace qx::testing
