#include "platform/testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace qx::testing {

namespace {

// Real time; far longer than any child of a test runs.
constexpr std::chrono::seconds kChildTimeLimit{120};

}  // namespace

ChildProcess::ChildProcess(std::function<int()> body) {
  std::fflush(nullptr);  // or the child writes the parent's buffered output a second time
  pid_ = fork();
  if (pid_ == 0) {
    int code = 125;
    try {
      code = body();
    } catch (...) {
      code = 125;
    }
    std::fflush(nullptr);
    _exit(code & 0xFF);
  }
  if (pid_ < 0) reaped_ = true;
}

ChildProcess::~ChildProcess() {
  if (!reaped_) Kill();
}

int ChildProcess::Wait() {
  if (reaped_) return status_;
  int status = 0;
  pid_t rc;
  // A child forked from a threaded test can hang on a lock another thread held at the fork (the
  // sanitizers' allocators do); it then fails its test instead of stalling the whole run.
  const auto deadline = std::chrono::steady_clock::now() + kChildTimeLimit;
  do {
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

int RunInChild(std::function<int()> body) {
  ChildProcess child(std::move(body));
  return child.Wait();
}

Signal::Signal() {
  if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
}

Signal::~Signal() {
  if (fds_[0] >= 0) close(fds_[0]);
  if (fds_[1] >= 0) close(fds_[1]);
}

void Signal::Notify() {
  char byte = 1;
  while (write(fds_[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

bool Signal::WaitFor(int timeoutMs) {
  pollfd p{fds_[0], POLLIN, 0};
  int rc;
  do {
    rc = poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  if (rc <= 0) return false;
  char byte;
  ssize_t got;
  do {
    got = read(fds_[0], &byte, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1;
}

}  // namespace qx::testing
