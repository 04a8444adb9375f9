/*
 * Keeps child bodies in a map by name, filled by registration during static initialisation. It
 * runs the test program afresh through /proc/self/exe with the child flag, a body name and the
 * arguments' texts, and the new process runs that body and ends with its code. ChildProcess keeps
 * the descriptors of Signal arguments open across the exec so that the child can rebuild each
 * Signal from its "read,write" text. Wait records the status once, so Kill and the destructor reap
 * the child at most once.
 */
#include "platform/testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <thread>

namespace qx::testing {

namespace {

// Real time; far longer than any child of a test runs.
constexpr std::chrono::seconds kChildTimeLimit{120};

constexpr const char* kChildFlag = "--qx-child";
// Clear of 127, the code a failed execv below ends with.
constexpr int kBodyFailed = 125;

// A function-local static is built at first use, so bodies registered from other files' static
// initialisers find it ready.
std::map<std::string, ChildBody>& Bodies() {
  static std::map<std::string, ChildBody> bodies;
  return bodies;
}

}  // namespace

bool RegisterChildBody(const char* name, ChildBody body) {
  if (!Bodies().emplace(name, body).second) {
    std::fprintf(stderr, "child body %s is defined twice\n", name);
    std::abort();
  }
  return true;
}

namespace {

int RunChildBody(const std::string& name, const std::vector<std::string>& args) {
  const auto found = Bodies().find(name);
  if (found == Bodies().end()) {
    std::fprintf(stderr, "no child body %s\n", name.c_str());
    return kBodyFailed;
  }
  try {
    // Exit codes keep eight bits: a body returning 300 ends with 44.
    return found->second(args) & 0xFF;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child body %s: %s\n", name.c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "child body %s: exception\n", name.c_str());
  }
  return kBodyFailed;
}

}  // namespace

void RunChildBodyIfStartedAsOne(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != kChildFlag) return;
  const int code = RunChildBody(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  // As at the end of a killed process, what a body leaves held stays held: no exit handler (nor the
  // leak check of the sanitizer build) runs.
  std::fflush(nullptr);
  _exit(code);
}

ChildArg::ChildArg(const Signal& signal)
    : text_(std::to_string(signal.fds_[0]) + "," + std::to_string(signal.fds_[1])),
      fds_{signal.fds_[0], signal.fds_[1]} {}

ChildProcess::ChildProcess(const std::string& body, const std::vector<ChildArg>& args) {
  // Everything the child needs is built here: between fork and exec only async-signal-safe calls.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink writes no terminator, and when it fails (-1) the path is left empty.
  self[length > 0 ? length : 0] = '\0';
  std::vector<std::string> texts = {self, kChildFlag, body};
  std::vector<int> keptFds;
  for (const ChildArg& arg : args) {
    texts.push_back(arg.text());
    keptFds.insert(keptFds.end(), arg.fds().begin(), arg.fds().end());
  }
  std::vector<char*> argv;
  // These pointers point into `texts`, which lives until after execv.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);  // the parent's earlier output stays ahead of the child's
  pid_ = fork();
  if (pid_ == 0) {
    // The pipes are close-on-exec; only the child's copies lose the flag, so they survive the exec
    // while the parent's stay as they were.
    for (int fd : keptFds) {
      const int flags = fcntl(fd, F_GETFD);
      if (flags >= 0) fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  // fork failed: there is nothing to reap, and Wait returns -1.
  if (pid_ < 0) reaped_ = true;
}

ChildProcess::~ChildProcess() {
  if (!reaped_) Kill();
}

int ChildProcess::Wait() {
  if (reaped_) return status_;
  int status = 0;
  pid_t rc;
  // A child that hangs fails its test instead of stalling the whole run.
  const auto deadline = std::chrono::steady_clock::now() + kChildTimeLimit;
  do {
    // WNOHANG lets the deadline be checked every 5 ms, and an EINTR retries.
    rc = waitpid(pid_, &status, WNOHANG);
    if (rc == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        std::fprintf(stderr, "child %d still running after %lld s: killed\n", static_cast<int>(pid_),
                     static_cast<long long>(kChildTimeLimit.count()));
        kill(pid_, SIGKILL);
        do {
          rc = waitpid(pid_, &status, 0);
        } while (rc < 0 && errno == EINTR);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  } while (rc == 0 || (rc < 0 && errno == EINTR));
  reaped_ = true;
  if (rc != pid_) {
    status_ = -1;
  } else if (WIFEXITED(status)) {
    status_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // A SIGKILL (9) gives 137.
    status_ = 128 + WTERMSIG(status);
  } else {
    status_ = -1;
  }
  return status_;
}

void ChildProcess::Kill() {
  if (reaped_) return;
  kill(pid_, SIGKILL);
  Wait();
}

int RunInChild(const std::string& body, const std::vector<ChildArg>& args) {
  ChildProcess child(body, args);
  return child.Wait();
}

Signal::Signal() {
  // On failure both ends are -1, so Notify and WaitFor on this Signal fail.
  if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
}

Signal::Signal(Signal&& other) noexcept : fds_{other.fds_[0], other.fds_[1]} {
  other.fds_[0] = other.fds_[1] = -1;
}

Signal::~Signal() {
  if (fds_[0] >= 0) close(fds_[0]);
  if (fds_[1] >= 0) close(fds_[1]);
}

Signal Signal::FromArg(const std::string& arg) {
  int readFd = -1, writeFd = -1;
  char end = '\0';
  // The trailing %c converts only when text follows: "3,4" gives 2 and is taken, while "3,4x"
  // gives 3 and is refused.
  if (std::sscanf(arg.c_str(), "%d,%d%c", &readFd, &writeFd, &end) != 2 || readFd < 0 || writeFd < 0) {
    return Signal(-1, -1);
  }
  // Not handed on to whatever this child starts in turn.
  for (int fd : {readFd, writeFd}) fcntl(fd, F_SETFD, FD_CLOEXEC);
  return Signal(readFd, writeFd);
}

void Signal::Notify() {
  char byte = 1;
  // Each Notify adds one byte and each WaitFor reads one, so two Notify calls release two waits.
  while (write(fds_[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

bool Signal::WaitFor(int timeoutMs) {
  pollfd p{fds_[0], POLLIN, 0};
  int rc;
  do {
    rc = poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  // 0 is the time-out; below 0 is a poll error other than EINTR.
  if (rc <= 0) return false;
  char byte;
  ssize_t got;
  do {
    got = read(fds_[0], &byte, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1;
}

long long ArgNumber(const std::vector<std::string>& args, size_t index, long long fallback) {
  if (index >= args.size() || args[index].empty()) return fallback;
  char* end = nullptr;
  errno = 0;
  // Base 0 takes "0x10" as 16 and "010" as 8. An overflow sets errno and "12abc" leaves *end
  // non-empty, and both give the fallback.
  const long long value = std::strtoll(args[index].c_str(), &end, 0);
  return errno == 0 && *end == '\0' ? value : fallback;
}

}  // namespace qx::testing
