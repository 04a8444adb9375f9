// Serves a device registry at a local socket path: one thread accepts, one thread per connection.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "device_registry.h"
#include "platform/local_socket.h"

namespace qx::sim {

class TransportServer {
 public:
  explicit TransportServer(DeviceRegistry& registry) : registry_(registry) {}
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
  std::unique_ptr<plat::LocalListener> listener_;
  std::thread accepter_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex sessionsMutex_;
  std::list<Session> sessions_;
};

}  // namespace qx::sim
