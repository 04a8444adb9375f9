// The end of a child forked without exec, waited for within a bound, so that a child that hangs on a lock
// it found held fails its test rather than hanging it.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace qx::testing {

// The child's exit code (128 + the signal that ended it), or `hungCode` when it has not ended by
// `deadline`: it is then killed.
inline int WaitForForkedChild(pid_t pid, std::chrono::steady_clock::time_point deadline, int hungCode) {
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return hungCode;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace qx::testing
