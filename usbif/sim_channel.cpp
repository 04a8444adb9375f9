#include "usbif/sim_channel.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "sim/wire_protocol.h"
#include "usbif/transfer_timeout.h"

namespace qx::usb {

namespace wire = sim::wire;

namespace {

// Room left in a frame beside an operation's fixed fields, so that the request and its answer fit.
constexpr uint32_t kMaxTransfer = wire::kMaxFrame - 16;
// How much longer than its own bound a read waits for the device to answer that the bound passed.
constexpr std::chrono::milliseconds kReadAnswerMargin(250);

plat::LastError RefusalOf(uint8_t status) {
  switch (status) {
    case wire::kBusy:
      return plat::LastError::Busy;
    case wire::kNoDevice:
    case wire::kNoEndpoint:
      return plat::LastError::NotFound;
    default:
      return plat::LastError::Failed;
  }
}

}  // namespace

SimChannel::SimChannel(std::string socketPath, std::string devicePath, uint8_t endpoint,
                       std::unique_ptr<SimConnection> connection)
    : socketPath_(std::move(socketPath)),
      devicePath_(std::move(devicePath)),
      endpoint_(endpoint),
      connection_(std::move(connection)) {}

std::shared_ptr<SimChannel> SimChannel::Open(const std::string& socketPath, const std::string& devicePath,
                                             uint8_t endpoint, plat::LastError* why) {
  auto connection = Bind(socketPath, devicePath, endpoint, why);
  if (!connection) {
    return nullptr;
  }
  return std::shared_ptr<SimChannel>(new SimChannel(socketPath, devicePath, endpoint, std::move(connection)));
}

std::unique_ptr<SimConnection> SimChannel::Bind(const std::string& socketPath, const std::string& devicePath,
                                                uint8_t endpoint, plat::LastError* why) {
  plat::LastError ignored = plat::LastError::None;
  plat::LastError& refusal = why != nullptr ? *why : ignored;
  refusal = plat::LastError::NotFound;
  FrameBuilder request;
  request.U8(wire::kOpen);
  if (!request.Text(devicePath)) {
    return nullptr;
  }
  request.U8(endpoint);
  auto connection = SimConnection::Connect(socketPath);
  if (!connection) {
    return nullptr;
  }
  auto answer = connection->Transact(request);
  if (!answer || (*answer)[0] != wire::kOk) {
    refusal = answer ? RefusalOf((*answer)[0]) : plat::LastError::Failed;
    return nullptr;
  }
  refusal = plat::LastError::None;
  return connection;
}

std::optional<std::vector<uint8_t>> SimChannel::Transfer(const FrameBuilder& request) {
  return Transfer(request, TransferBound());
}

std::optional<std::vector<uint8_t>> SimChannel::Transfer(const FrameBuilder& request,
                                                         std::chrono::nanoseconds bound) {
  std::lock_guard lock(mutex_);
  if (!connection_) {
    connection_ = Bind(socketPath_, devicePath_, endpoint_);
    if (!connection_) {
      return std::nullopt;
    }
  }
  auto answer = connection_->Transact(request, bound);
  if (connection_->broken()) {
    // Closing at once makes the device drop the abandoned request rather than answer it later.
    connection_.reset();
  }
  if (!answer || (*answer)[0] != wire::kOk) {
    return std::nullopt;
  }
  answer->erase(answer->begin());
  return answer;
}

bool SimChannel::TakeCountedBytes(const std::vector<uint8_t>& answer, uint32_t max, void* out, uint32_t* count) {
  FrameReader reader(answer);
  uint32_t n = 0;
  const uint8_t* bytes = nullptr;
  if (!reader.U32(&n) || n > max || !reader.Bytes(n, &bytes) || reader.remaining() != 0) {
    return false;
  }
  if (n > 0) {
    std::memcpy(out, bytes, n);
  }
  *count = n;
  return true;
}

bool SimChannel::Read(void* buffer, uint32_t size, uint32_t* got) {
  uint32_t ignored = 0;
  uint32_t& count = got != nullptr ? *got : ignored;
  count = 0;
  if (buffer == nullptr && size > 0) {
    return false;
  }
  // A read may always come back short, so a request beyond one frame simply asks for less.
  const uint32_t max = std::min(size, kMaxTransfer);
  // The device ends the read at the bound itself and says so, which keeps its answers in step with
  // the requests; the wait here only covers a device that does not answer at all.
  const auto bound = std::chrono::ceil<std::chrono::milliseconds>(TransferBound());
  const auto waitMs = static_cast<uint32_t>(std::min<int64_t>(bound.count(), wire::kNoBound - 1));
  FrameBuilder request;
  request.U8(wire::kRead).U32(max).U32(waitMs);
  auto answer = Transfer(request, bound + kReadAnswerMargin);
  return answer && TakeCountedBytes(*answer, max, buffer, &count);
}

bool SimChannel::Write(const void* data, uint32_t size, uint32_t* written) {
  uint32_t ignored = 0;
  uint32_t& count = written != nullptr ? *written : ignored;
  count = 0;
  // One write is one transfer; one that cannot travel in one frame fails rather than being split.
  if ((data == nullptr && size > 0) || size > kMaxTransfer) {
    return false;
  }
  FrameBuilder request;
  request.U8(wire::kWrite).U32(size).Bytes(data, size);
  auto answer = Transfer(request);
  if (!answer) {
    return false;
  }
  FrameReader reader(*answer);
  uint32_t accepted = 0;
  if (!reader.U32(&accepted) || accepted > size || reader.remaining() != 0) {
    return false;
  }
  count = accepted;
  return true;
}

bool SimChannel::IoControl(uint32_t code, const void* in, uint32_t inLen, void* out, uint32_t outLen,
                           uint32_t* returned) {
  uint32_t ignored = 0;
  uint32_t& count = returned != nullptr ? *returned : ignored;
  count = 0;
  if ((in == nullptr && inLen > 0) || (out == nullptr && outLen > 0) || inLen > kMaxTransfer ||
      outLen > kMaxTransfer) {
    return false;
  }
  FrameBuilder request;
  request.U8(wire::kIoControl).U32(code).U32(outLen).U32(inLen).Bytes(in, inLen);
  auto answer = Transfer(request);
  return answer && TakeCountedBytes(*answer, outLen, out, &count);
}

}  // namespace qx::usb
