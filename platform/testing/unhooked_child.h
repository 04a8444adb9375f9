// A child made as posix_spawn and vfork make theirs, without the fork handlers: until it ends it holds a
// copy of every descriptor the test process had, as such a child does until its exec.
#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qx::testing {

class UnhookedChild {
 public:
  UnhookedChild() {
    if (pipe(pipe_) != 0) return;
    const long pid = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (pid == 0) {
      // Raw system calls only: nothing of the parent's libraries is set up for this child.
      char byte;
      syscall(SYS_close, pipe_[1]);
      syscall(SYS_read, pipe_[0], &byte, 1);
      syscall(SYS_exit_group, 0);
    }
    pid_ = static_cast<pid_t>(pid);
  }
  // Ends the child (its read sees the pipe's end) and reaps it.
  ~UnhookedChild() { End(); }
  UnhookedChild(const UnhookedChild&) = delete;
  UnhookedChild& operator=(const UnhookedChild&) = delete;

  bool running() const { return pid_ > 0; }
  void End() {
    for (int& fd : pipe_) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int pipe_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace qx::testing
