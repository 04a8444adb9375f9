// One host connection: one opened handle. Reads requests, answers them from the registry's devices,
// until the host closes, the stream breaks or the server stops.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/local_socket.h"
#include "sim/device_registry.h"

namespace qx::sim {

class Connection {
 public:
  Connection(plat::LocalStream& stream, DeviceRegistry& registry, const std::atomic<bool>& stopping)
      : stream_(stream), registry_(registry), stopping_(stopping) {}
  void Serve();

 private:
  enum class Next { Frame, End };
  // The next request's payload; End when the host closed or the frame cannot be taken.
  Next ReceiveRequest(std::vector<uint8_t>* payload);
  // Empty: no answer.
  std::optional<std::vector<uint8_t>> Answer(std::span<const uint8_t> payload);
  std::vector<uint8_t> Enumerate();
  std::optional<std::vector<uint8_t>> Open(std::span<const uint8_t> payload);
  std::optional<std::vector<uint8_t>> Write(std::span<const uint8_t> payload);
  std::optional<std::vector<uint8_t>> Read(std::span<const uint8_t> payload);
  std::optional<std::vector<uint8_t>> IoControl(std::span<const uint8_t> payload);
  std::vector<uint8_t> Control(std::span<const uint8_t> payload);
  // While a read waits: true when the host sent its next request (it gave up waiting before the
  // read's bound, or the read has none), closed, or the server stops. A byte of the next request is
  // kept for ReceiveRequest.
  bool HostGaveUp();

  // The process on the other end, which holds what this connection opens.
  static uint64_t HolderOf(const plat::LocalStream& stream);

  plat::LocalStream& stream_;
  DeviceRegistry& registry_;
  const std::atomic<bool>& stopping_;
  std::shared_ptr<DeviceFunction> function_;  // null while unbound
  uint8_t endpoint_ = 0;
  uint64_t holder_ = 0;
  std::optional<uint8_t> carried_;
  bool closed_ = false;
};

}  // namespace qx::sim
