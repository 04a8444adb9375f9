// A process that prints forks a child without exec (as a pre-forking server forks its workers) while
// its job is held in a send, and is then killed there; the child lives on, pausing or using the library
// itself. The forked child is not the test's own child, so it tells its pid and what it saw through files
// in a folder of the test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/sanitizer.h"
#include "platform/testing/child_process.h"

namespace qx::testing {

enum class ForkedChildKind { Pauses, UsesTheLibrary };


// What the forked child saw when it used the library, as bits (0: all was sound).
enum ForkedChildFault : int {
  kForkedChildNotTold = 1,        // it was never told to begin
  kForkedChildNotListed = 2,      // the search refuses, or lists the printer without its printer id
  kForkedChildPrintRefused = 4,   // its print is refused
  kForkedChildPrintFailed = 8,    // its print's job does not end with 0, or never ends
  kForkedChildStatusFailed = 16,  // the status query does not answer 0
};

inline std::string DescribeForkedChild(int faults) {
  static const std::pair<int, const char*> kFaults[] = {{kForkedChildNotTold, "it was never told to begin"},
                                                        {kForkedChildNotListed, "the search does not list the printer"},
                                                        {kForkedChildPrintRefused, "its print is refused"},
                                                        {kForkedChildPrintFailed, "its print's job failed"},
                                                        {kForkedChildStatusFailed, "the status query failed"}};
  std::string text;
  for (const auto& [bit, what] : kFaults) {
    if ((faults & bit) != 0) text += std::string(text.empty() ? "" : "; ") + what;
  }
  return text;
}

// Real milliseconds a step may take.
constexpr int kForkedChildStepMs = 60000;
// A forked child whose test is gone ends by itself after this long.
constexpr std::chrono::seconds kForkedChildLife{180};

// The forked child's files in `folder` (with a trailing "/"): "pid" once it runs, "result" once it has
// used the library. The test's side kills the forked child when destroyed.
class ForkedChildFiles {
 public:
  explicit ForkedChildFiles(std::string folder) : folder_(std::move(folder)) {}
  ~ForkedChildFiles() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }
  ForkedChildFiles(const ForkedChildFiles&) = delete;
  ForkedChildFiles& operator=(const ForkedChildFiles&) = delete;

  // In the forked child.
  void Tell(const char* name, long long value) const {
    const std::string path = folder_ + name;
    {
      std::ofstream out(path + ".new");
      out << value << "\n";
    }
    std::rename((path + ".new").c_str(), path.c_str());
  }

  // In the test: the forked child's pid, once it has told it (0 when it does not within a step).
  pid_t WaitForPid() {
    if (const std::optional<long long> pid = WaitFor("pid")) pid_ = static_cast<pid_t>(*pid);
    return pid_;
  }
  // Its faults, once it has told them.
  std::optional<long long> WaitForResult() { return WaitFor("result"); }

 private:
  std::optional<long long> WaitFor(const char* name) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kForkedChildStepMs);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(folder_ + name);
      long long value = 0;
      if (in >> value) return value;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  std::string folder_;
  pid_t pid_ = 0;
};

// In a child body whose print is held in a send on another thread: forks when told. The forked child
// tells its pid, then pauses, or, once told to `begin`, runs `use` and tells what it saw; this process
// waits to be killed. Returns only when the fork fails (a child body's exit code).
inline int ForkAChildThatOutlivesThis(Signal& forkNow, ForkedChildKind kind, const std::string& folder, Signal& begin,
                                      const std::function<int()>& use) {
  if (!forkNow.WaitFor(kForkedChildStepMs)) return 20;
  const pid_t pid = fork();
  if (pid < 0) return 21;
  if (pid > 0) {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  const ForkedChildFiles files(folder);
  files.Tell("pid", getpid());
  if (kind == ForkedChildKind::UsesTheLibrary) {
    files.Tell("result", begin.WaitFor(kForkedChildStepMs) ? use() : kForkedChildNotTold);
  }
  std::this_thread::sleep_for(kForkedChildLife);
  _exit(0);
}

// The thread checker cannot follow a thread that a child forked from a threaded process starts: it
// takes the new thread for one of the parent's and ends the child. Its run keeps the pausing child.
inline bool ThreadCheckerFollowsForkedChildThreads() { return !QX_THREAD_SANITIZER; }
// The address checker's own allocator locks are copied into a child forked while another thread holds
// one, and the child's first allocation then waits for ever: a child forked from a printing process
// cannot run under it.
inline bool AddressCheckerSurvivesForkMidPrint() { return !QX_ADDRESS_SANITIZER; }

}  // namespace qx::testing
