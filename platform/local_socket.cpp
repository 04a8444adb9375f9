// Unix stream sockets. Receives wait with poll so that a bound holds across partial reads, and a
// listener waits on a pipe beside its socket so that another thread can wake it.
#include "platform/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "platform/fork_hooks.h"

namespace qx::plat {
namespace {

// Fills a zeroed sockaddr_un. The path must be shorter than sun_path, so the zeroed tail always
// ends it with a terminating zero; an empty path is rejected too.
bool MakeAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.data(), path.size());
  return true;
}

// send and receive report these errors as Closed and every other error as Failed.
bool IsPeerGone(int error) { return error == EPIPE || error == ECONNRESET || error == ENOTCONN; }

// Milliseconds left until `deadline`, as poll takes them (-1: no bound).
int RemainingMs(bool bounded, std::chrono::steady_clock::time_point deadline) {
  if (!bounded) return -1;
  // duration_cast truncates. For example, 0.4 ms left gives 0, and the +1 makes it a 1 ms wait
  // rather than an immediate return. A passed deadline, say -5, gives -4, which is clamped to 0,
  // so poll returns at once.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
  // Round up so that a wait does not end just short of the deadline and spin.
  return static_cast<int>(std::clamp<long long>(left + 1, 0, INT_MAX));
}

}  // namespace

// `kept` records whether the descriptor was opened through the fork hooks, so the destructor knows
// to deregister it.
LocalStream::LocalStream(int fd, bool kept) : fd_(fd), kept_(kept) {}

LocalStream::~LocalStream() {
  if (kept_) ForgetKeptFromForkedChildren(fd_);
  ::close(fd_);
}

int LocalStream::PeerProcessId() const {
  ucred peer{};
  socklen_t size = sizeof peer;
  // SO_PEERCRED is recorded at connect time. A failed call or a short result gives 0, as does a
  // nonpositive pid.
  if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return 0;
  return peer.pid > 0 ? static_cast<int>(peer.pid) : 0;
}

std::unique_ptr<LocalStream> LocalStream::Connect(const std::string& path, bool thisProcessOnly) {
  sockaddr_un addr;
  if (!MakeAddress(path, &addr)) {
    // MakeAddress sets no errno, so the reason is chosen here from the path.
    errno = path.empty() ? ENOENT : ENAMETOOLONG;
    return nullptr;
  }
  const auto open = [] { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); };
  // Only a thisProcessOnly stream goes through the fork hooks. Otherwise the socket is just
  // close-on-exec.
  int fd = thisProcessOnly ? OpenKeptFromForkedChildren(open) : open();
  if (fd < 0) return nullptr;
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved because the cleanup below may overwrite errno.
    const int why = errno;  // for the caller to tell
    if (thisProcessOnly) ForgetKeptFromForkedChildren(fd);
    ::close(fd);
    errno = why;
    return nullptr;
  }
  return std::unique_ptr<LocalStream>(new LocalStream(fd, thisProcessOnly));
}

IoResult LocalStream::SendAll(const void* data, size_t size) { return SendAll(data, size, kForever); }

// One deadline covers the whole send, so a slow peer cannot stretch it by taking bytes one at a
// time. With kForever the deadline is computed but never read.
IoResult LocalStream::SendAll(const void* data, size_t size, uint32_t timeoutMs) {
  const auto* p = static_cast<const uint8_t*>(data);
  const bool bounded = timeoutMs != kForever;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (size > 0) {
    // A full socket buffer blocks only in poll, where the bound holds.
    pollfd pfd{fd_, POLLOUT, 0};
    int ready = ::poll(&pfd, 1, RemainingMs(bounded, deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return IoResult::Failed;
    }
    if (ready == 0) {
      if (RemainingMs(bounded, deadline) > 0) continue;  // woke a little early
      return IoResult::TimedOut;
    }
    // MSG_DONTWAIT keeps the blocking in poll. If the buffer filled again since poll, EAGAIN loops
    // back to poll instead of waiting here. MSG_NOSIGNAL turns a closed peer into EPIPE rather
    // than SIGPIPE.
    ssize_t n = ::send(fd_, p, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return IsPeerGone(errno) ? IoResult::Closed : IoResult::Failed;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return IoResult::Ok;
}

// A zero size returns Ok without polling. A timeout of 0 still succeeds when the bytes are already
// queued, because poll reports them ready at once.
IoResult LocalStream::ReceiveExact(void* buffer, size_t size, uint32_t timeoutMs) {
  auto* p = static_cast<uint8_t*>(buffer);
  const bool bounded = timeoutMs != kForever;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (size > 0) {
    pollfd pfd{fd_, POLLIN, 0};
    int ready = ::poll(&pfd, 1, RemainingMs(bounded, deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return IoResult::Failed;
    }
    if (ready == 0) {
      if (RemainingMs(bounded, deadline) > 0) continue;  // woke a little early
      return IoResult::TimedOut;
    }
    ssize_t n = ::recv(fd_, p, size, MSG_DONTWAIT);
    // End of stream gives Closed even after a partial read. The bytes already copied stay in the
    // buffer but are not reported.
    if (n == 0) return IoResult::Closed;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return IsPeerGone(errno) ? IoResult::Closed : IoResult::Failed;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return IoResult::Ok;
}

// Shutting down both directions makes a blocked poll report readable and recv return 0, so the
// waiting receive ends with Closed.
void LocalStream::Shutdown() { ::shutdown(fd_, SHUT_RDWR); }

IoResult LocalStream::EndAndAwaitPeer(uint32_t timeoutMs) {
  if (::shutdown(fd_, SHUT_WR) != 0) return IoResult::Failed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    uint8_t dropped = 0;
    // Each read gets only what is left of the single deadline, so dropped bytes never extend the
    // wait. The loop ends when the peer closes, time runs out, or an error occurs.
    const IoResult result = ReceiveExact(&dropped, 1, static_cast<uint32_t>(RemainingMs(true, deadline)));
    if (result != IoResult::Ok) return result;
  }
}

// The pipe ends start at -1 so the destructor closes only what pipe2 created.
LocalListener::LocalListener(int fd, std::string path) : fd_(fd), wakeFds_{-1, -1}, path_(std::move(path)) {}

LocalListener::~LocalListener() {
  ::close(fd_);
  if (wakeFds_[0] >= 0) ::close(wakeFds_[0]);
  if (wakeFds_[1] >= 0) ::close(wakeFds_[1]);
  ::unlink(path_.c_str());
}

std::unique_ptr<LocalListener> LocalListener::Listen(const std::string& path) {
  sockaddr_un addr;
  if (!MakeAddress(path, &addr)) return nullptr;
  // Only a socket left behind is replaced; anything else at the path is not ours to remove.
  struct stat st;
  // lstat does not follow links, so a symbolic link at the path counts as not a socket and is
  // refused.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || ::unlink(path.c_str()) != 0) return nullptr;
  }
  // Nonblocking, so if a connection vanishes between poll and accept4, the call returns EAGAIN
  // instead of blocking.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return nullptr;
  }
  // Nobody can connect before listen(), so tightening the mode here leaves no window.
  std::unique_ptr<LocalListener> listener(new LocalListener(fd, path));
  // On these failures the listener's destructor closes fd and unlinks the bound path.
  if (::chmod(path.c_str(), 0600) != 0 || ::pipe2(listener->wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0 ||
      ::listen(fd, SOMAXCONN) != 0)
    return nullptr;
  return listener;
}

std::unique_ptr<LocalStream> LocalListener::Accept() {
  for (;;) {
    // The wake pipe is checked first. When both are ready, the shutdown wins over a pending
    // connection.
    pollfd pfds[2] = {{wakeFds_[0], POLLIN, 0}, {fd_, POLLIN, 0}};
    int ready = ::poll(pfds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return nullptr;
    }
    if (pfds[0].revents != 0) return nullptr;  // shut down (the wake byte stays for later calls)
    if (pfds[1].revents & (POLLERR | POLLNVAL)) return nullptr;
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return std::unique_ptr<LocalStream>(new LocalStream(fd, false));
    // ECONNABORTED means the client left before being accepted, so the loop waits for the next
    // one.
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) continue;
    return nullptr;
  }
}

void LocalListener::Shutdown() {
  const char byte = 1;
  ssize_t n;
  do {
    // The byte is never read, so every later poll finds the pipe readable. If the pipe is full,
    // the write's failure is ignored because a byte is already there.
    n = ::write(wakeFds_[1], &byte, 1);
  } while (n < 0 && errno == EINTR);
}

}  // namespace qx::plat
