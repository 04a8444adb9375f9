// Running a piece of a test in a child process, for behaviour that spans processes. The child is a
// fresh start of the test program (fork + exec) that runs a body registered by name: a forked copy
// of a threaded test could inherit a lock another thread held at the fork and hang on it.
#pragma once

#include <concepts>
#include <string>
#include <vector>

namespace qx::testing {

// A child's body: its arguments as given to ChildProcess; its result is the child's exit code.
using ChildBody = int (*)(const std::vector<std::string>& args);

// Adds a body under `name`; a name given twice ends the program (two tests would run one body).
bool RegisterChildBody(const char* name, ChildBody body);

// Defines and registers a body: QX_CHILD_BODY(HoldTheLock) { ... return 0; } with `args` in scope.
#define QX_CHILD_BODY(name)                                                                    \
  static int QxChildBody_##name(const std::vector<std::string>& args);                         \
  [[maybe_unused]] static const bool qxChildBodyAdded_##name =                                 \
      ::qx::testing::RegisterChildBody(#name, &QxChildBody_##name);                            \
  static int QxChildBody_##name([[maybe_unused]] const std::vector<std::string>& args)

// For a test program's main: started as `<program> --qx-child <name> args...`, runs that body and
// ends the process with its result (125 for an escaping exception or an unknown name), as _exit
// does; otherwise returns.
void RunChildBodyIfStartedAsOne(int argc, char** argv);

class Signal;

// One argument of a child: a text, a number, or a Signal whose pipe the child shares.
class ChildArg {
 public:
  ChildArg(std::string text) : text_(std::move(text)) {}  // NOLINT: implicit by design
  ChildArg(const char* text) : text_(text) {}             // NOLINT
  template <std::integral T>
  ChildArg(T value) : text_(std::to_string(value)) {}     // NOLINT
  ChildArg(const Signal& signal);                         // NOLINT; read back with Signal::FromArg
  const std::string& text() const { return text_; }
  const std::vector<int>& fds() const { return fds_; }

 private:
  std::string text_;
  std::vector<int> fds_;  // kept open across the exec
};

class ChildProcess {
 public:
  // Starts the test program afresh running the body `body` with `args`. It inherits the
  // environment (the fixtures' QX_IPC_NAMESPACE, QX_TIME_SCALE, QX_USB_SIM), not the memory.
  explicit ChildProcess(const std::string& body, const std::vector<ChildArg>& args = {});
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

// Runs the body `body` in a child and returns its exit code (see ChildProcess::Wait).
int RunInChild(const std::string& body, const std::vector<ChildArg>& args = {});

// A one-byte pipe for ordering steps between a parent and a child.
class Signal {
 public:
  Signal();
  ~Signal();
  Signal(Signal&& other) noexcept;
  Signal& operator=(Signal&&) = delete;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // In a child: the Signal its parent passed as `arg` (one that fails every call when `arg` is none).
  static Signal FromArg(const std::string& arg);

  void Notify();                 // write one byte
  bool WaitFor(int timeoutMs);   // real milliseconds; false on time-out

 private:
  friend class ChildArg;
  Signal(int readFd, int writeFd) : fds_{readFd, writeFd} {}
  int fds_[2];
};

// The argument at `index` as a number, or `fallback` when it is missing or not a number.
long long ArgNumber(const std::vector<std::string>& args, size_t index, long long fallback = -1);

}  // namespace qx::testing
