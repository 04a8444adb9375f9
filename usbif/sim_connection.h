// One stream to the device simulator, carrying requests and their answers one at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/local_socket.h"
#include "usbif/wire_frame.h"

namespace qx::usb {

class SimConnection {
 public:
  // Null when nothing listens at `socketPath`; the first time in the process, standard error (the
  // platform's diagnostic sink) is told the path and why.
  static std::unique_ptr<SimConnection> Connect(const std::string& socketPath);
  // Waits for the simulator to let go of what the connection held, as closing a real device's handle
  // frees the device before the close returns: another process may open it at once.
  ~SimConnection();
  SimConnection(const SimConnection&) = delete;
  SimConnection& operator=(const SimConnection&) = delete;

  // Sends one request and returns the answer's payload (never empty: it begins with the status).
  // Null when the request is not taken and answered within `bound` (real time), the answer is
  // malformed, or the stream fails; the connection is then broken, as a late answer could still
  // arrive on it.
  std::optional<std::vector<uint8_t>> Transact(const FrameBuilder& request, std::chrono::nanoseconds bound);
  // The same within the transfer bound.
  std::optional<std::vector<uint8_t>> Transact(const FrameBuilder& request);
  bool broken() const { return broken_; }

 private:
  explicit SimConnection(std::unique_ptr<plat::LocalStream> stream) : stream_(std::move(stream)) {}
  std::optional<std::vector<uint8_t>> ReceiveAnswer(std::chrono::steady_clock::time_point deadline);

  // How long a close waits for the simulator, which sees the end at once unless it is stuck.
  static constexpr uint32_t kCloseBoundMs = 2000;

  std::unique_ptr<plat::LocalStream> stream_;
  bool broken_ = false;
};

}  // namespace qx::usb
