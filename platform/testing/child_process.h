// Running a piece of a test in a forked child process, for behaviour that spans processes.
#pragma once

#include <functional>

namespace qx::testing {

class ChildProcess {
 public:
  // Forks; the child runs `body` and exits with its result (an escaping exception exits with 125).
  explicit ChildProcess(std::function<int()> body);
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for the child; its exit code, or 128 + signal when it was killed, or -1 on failure. A child
  // still running after two minutes is killed (137).
  int Wait();
  // Ends the child at once with SIGKILL (as a crash would) and reaps it.
  void Kill();
  int pid() const { return pid_; }

 private:
  int pid_;
  bool reaped_ = false;
  int status_ = -1;
};

// Runs `body` in a child and returns its exit code (see ChildProcess::Wait).
int RunInChild(std::function<int()> body);

// A one-byte pipe for ordering steps between a parent and a child.
class Signal {
 public:
  Signal();
  ~Signal();
  void Notify();                 // write one byte
  bool WaitFor(int timeoutMs);   // real milliseconds; false on time-out
 private:
  int fds_[2];
};

}  // namespace qx::testing
