// Local stream sockets (a path on this machine), for the simulated devices and their server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qx::plat {

enum class IoResult { Ok, TimedOut, Closed, Failed };

// One connected stream. Not thread-safe for two readers or two writers at once.
class LocalStream {
 public:
  // Connects to a listening path; null on failure, with errno saying why (ENAMETOOLONG for a path
  // too long for a socket address). A stream of `thisProcessOnly` is not kept by a child forked
  // without exec (its copy goes at the fork), so that the peer sees it end with this process.
  static std::unique_ptr<LocalStream> Connect(const std::string& path, bool thisProcessOnly = false);
  ~LocalStream();
  LocalStream(const LocalStream&) = delete;
  LocalStream& operator=(const LocalStream&) = delete;

  // Sends every byte (no signal on a closed peer).
  IoResult SendAll(const void* data, size_t size);
  // The same within `timeoutMs` real milliseconds in all (kForever: no bound): a peer that stops
  // reading ends it with TimedOut.
  IoResult SendAll(const void* data, size_t size, uint32_t timeoutMs);
  // Receives exactly `size` bytes within `timeoutMs` real milliseconds in all (kForever: no bound).
  IoResult ReceiveExact(void* buffer, size_t size, uint32_t timeoutMs);
  // Wakes a blocked receive on another thread and makes further I/O fail.
  void Shutdown();
  // Ends this side's sending and waits, within `timeoutMs` real milliseconds, for the peer to end the
  // stream too, dropping what it still sends: Closed once the peer has seen the end and let go.
  IoResult EndAndAwaitPeer(uint32_t timeoutMs);
  // The process that connected the other end (as it was when it connected); 0 when unknown.
  int PeerProcessId() const;

  static constexpr uint32_t kForever = 0xFFFFFFFFu;

 private:
  friend class LocalListener;
  LocalStream(int fd, bool kept);
  int fd_;
  bool kept_;
};

// A listening socket at a path, owner-only. The path is removed when the listener is destroyed.
class LocalListener {
 public:
  // Listens at `path` (an old socket file left at the path is replaced); null on failure.
  static std::unique_ptr<LocalListener> Listen(const std::string& path);
  ~LocalListener();
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  // Waits for the next connection; null when Shutdown was called or on failure.
  std::unique_ptr<LocalStream> Accept();
  // Wakes a blocked Accept; later Accepts return null.
  void Shutdown();
  const std::string& path() const { return path_; }

 private:
  LocalListener(int fd, std::string path);
  int fd_;
  int wakeFds_[2];
  std::string path_;
};

}  // namespace qx::plat
