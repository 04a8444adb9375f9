// Whether a thread of this process is blocked on a lock: for a test that lets go of a lock once another
// thread waits for it, rather than after a while.
#pragma once

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace qx::testing {

// Whether thread `tid` of this process waits in a futex, as a thread blocked on a lock does. Allocates
// nothing, so that another thread may fork meanwhile under an allocator that forks unsafely.
inline bool ThreadWaitsInAFutex(pid_t tid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", static_cast<int>(tid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[32] = {};
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  // The number of the system call it is blocked in, or "running".
  char* end = nullptr;
  const long number = got > 0 ? std::strtol(text, &end, 10) : -1;
  return end != text && number == SYS_futex;
}

}  // namespace qx::testing
