// Serves a device registry at a local socket path: one thread accepts, one thread per connection.
// A host connection beyond the limit is closed at once and the refusal noticed (sim/notices.h).
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/local_socket.h"
#include "sim/device_registry.h"

namespace qx::sim {

// Far more handles than the processes of a machine hold open at once (a few per printer each).
inline constexpr size_t kMaxConnections = 128;

class TransportServer {
 public:
  explicit TransportServer(DeviceRegistry& registry, size_t maxConnections = kMaxConnections)
      : registry_(registry), maxConnections_(maxConnections) {}
  ~TransportServer();  // stops
  TransportServer(const TransportServer&) = delete;
  TransportServer& operator=(const TransportServer&) = delete;

  bool Start(const std::string& path);
  void Stop();
  bool running() const { return accepter_.joinable(); }
  size_t connectionCount() const;

 private:
  struct Session {
    std::unique_ptr<plat::LocalStream> stream;
    std::thread thread;
    std::atomic<bool> ended{false};
  };
  void AcceptLoop();
  void ReapEnded();  // joins sessions whose host has gone; called with sessionsMutex_ held

  DeviceRegistry& registry_;
  const size_t maxConnections_;
  std::unique_ptr<plat::LocalListener> listener_;
  std::thread accepter_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex sessionsMutex_;
  std::list<Session> sessions_;
};

}  // namespace qx::sim
