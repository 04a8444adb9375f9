#include "usbif/sim_connection.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "platform/diagnostic.h"
#include "sim/wire_protocol.h"
#include "usbif/transfer_timeout.h"

namespace qx::usb {

namespace {

using Clock = std::chrono::steady_clock;

// What is left of the bound, in the whole real milliseconds a receive takes (at least 1, so that an
// answer already there is still taken).
uint32_t RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<uint32_t>(
      std::clamp<int64_t>(left, 1, static_cast<int64_t>(plat::LocalStream::kForever) - 1));
}

}  // namespace

std::unique_ptr<SimConnection> SimConnection::Connect(const std::string& socketPath) {
  // A device's stream is this process's holding of it: a child forked without exec does not keep it.
  auto stream = plat::LocalStream::Connect(socketPath, true);
  if (!stream) {
    // Else a mistyped path or a simulator that has ended looks like a machine without printers.
    const int why = errno;
    plat::DiagnoseOnce("QX_USB_SIM unreached",
                       "no simulator listens at " + socketPath +
                           " (QX_USB_SIM): " + std::generic_category().message(why));
    return nullptr;
  }
  return std::unique_ptr<SimConnection>(new SimConnection(std::move(stream)));
}

SimConnection::~SimConnection() {
  // A broken stream may still carry a late answer of a simulator that is stuck: it is not waited for.
  if (!broken_) stream_->EndAndAwaitPeer(kCloseBoundMs);
}

std::optional<std::vector<uint8_t>> SimConnection::Transact(const FrameBuilder& request) {
  return Transact(request, TransferBound());
}

std::optional<std::vector<uint8_t>> SimConnection::Transact(const FrameBuilder& request,
                                                            std::chrono::nanoseconds bound) {
  if (broken_) {
    return std::nullopt;
  }
  // The bound covers the whole transfer: a device that stops taking the request holds it no longer
  // than one that never answers.
  const auto deadline = Clock::now() + bound;
  std::vector<uint8_t> frame = request.Frame();
  if (request.size() > sim::wire::kMaxFrame ||
      stream_->SendAll(frame.data(), frame.size(), RemainingMs(deadline)) != plat::IoResult::Ok) {
    broken_ = true;
    return std::nullopt;
  }
  auto answer = ReceiveAnswer(deadline);
  if (!answer) {
    broken_ = true;
  }
  return answer;
}

std::optional<std::vector<uint8_t>> SimConnection::ReceiveAnswer(std::chrono::steady_clock::time_point deadline) {
  std::vector<uint8_t> header(4);
  uint32_t size = 0;
  if (stream_->ReceiveExact(header.data(), header.size(), RemainingMs(deadline)) != plat::IoResult::Ok ||
      !FrameReader(header).U32(&size) || size == 0 || size > sim::wire::kMaxFrame) {
    return std::nullopt;
  }
  std::vector<uint8_t> payload(size);
  if (stream_->ReceiveExact(payload.data(), size, RemainingMs(deadline)) != plat::IoResult::Ok) {
    return std::nullopt;
  }
  return payload;
}

}  // namespace qx::usb
