/*
 * Serves one host stream: Serve reads length-prefixed request frames, dispatches each on its first
 * byte, and sends back the handler's answer as a frame, unless the handler asks for none. Open
 * binds the connection to one device function and endpoint, and Write, Read and IoControl then go
 * to that function. While a read waits, HostGaveUp polls the stream. A byte that arrives there is
 * carried into the next ReceiveRequest as the first byte of its head. When the loop ends, the
 * bound function hears that bulk-out ended, if that was its endpoint, and is closed for this
 * holder.
 */
#include "sim/connection.h"

#include <algorithm>
#include <atomic>

#include "sim/frame_codec.h"
#include "sim/trouble_control.h"
#include "sim/wire_protocol.h"

namespace qx::sim {

namespace {

// What a waiting read gives its host's socket each time it looks (real milliseconds).
constexpr uint32_t kGaveUpPollMs = 1;
// The largest read answered: its answer must still fit in one frame.
constexpr uint32_t kMaxRead = wire::kMaxFrame - 5;
// A request's payload is taken in pieces of at most this many bytes.
constexpr size_t kReceivePiece = 1024u * 1024u;

std::vector<uint8_t> StatusOnly(wire::Status status) { return {status}; }

// A status, the data's length, then the data. These are the five bytes kMaxRead leaves room for.
std::vector<uint8_t> StatusAndBytes(wire::Status status, std::span<const uint8_t> data) {
  ByteWriter w;
  w.U8(status).U32(static_cast<uint32_t>(data.size())).Bytes(data);
  return w.data();
}

}  // namespace

uint64_t Connection::HolderOf(const plat::LocalStream& stream) {
  // A peer whose process is unknown holds alone what it opens.
  static std::atomic<uint64_t> unknownPeers{0};
  const int pid = stream.PeerProcessId();
  // A known process maps to its id. Unknown peers get ids from 2^32 upward, above any positive
  // int, so they never collide with a process id or with each other.
  return pid > 0 ? static_cast<uint64_t>(pid) : (uint64_t{1} << 32) + unknownPeers++;
}

void Connection::Serve() {
  holder_ = HolderOf(stream_);
  std::vector<uint8_t> payload;
  while (!stopping_ && ReceiveRequest(&payload) == Next::Frame) {
    std::optional<std::vector<uint8_t>> answer = Answer(payload);
    // The answer is dropped when the stream closed or the server began stopping during the
    // request, as can happen while a read waits.
    if (closed_ || stopping_) break;
    if (answer && SendFrame(stream_, *answer) != plat::IoResult::Ok) break;
  }
  // Only the bulk-out endpoint's end is reported, and before Close.
  if (function_ && endpoint_ == wire::kBulkOut) function_->BulkOutEnded(this);
  if (function_) function_->Close(holder_);
}

Connection::Next Connection::ReceiveRequest(std::vector<uint8_t>* payload) {
  uint8_t head[4];
  size_t have = 0;
  // A byte HostGaveUp took while a read waited is the first byte of this head, so only the rest is
  // read.
  if (carried_) {
    head[have++] = *carried_;
    carried_.reset();
  }
  if (stream_.ReceiveExact(head + have, sizeof head - have, plat::LocalStream::kForever) != plat::IoResult::Ok) {
    return Next::End;
  }
  const uint32_t size = ByteReader(head).U32();
  if (size > wire::kMaxFrame) {
    // The stream cannot be followed past a frame it will not take.
    SendFrame(stream_, StatusOnly(wire::kBadRequest));
    return Next::End;
  }
  // The buffer grows with the bytes that came, not with the size the head declares.
  payload->clear();
  while (payload->size() < size) {
    const size_t at = payload->size();
    // For example, a 3 MiB frame is read as three 1 MiB pieces.
    const size_t piece = std::min<size_t>(size - at, kReceivePiece);
    payload->resize(at + piece);
    if (stream_.ReceiveExact(payload->data() + at, piece, plat::LocalStream::kForever) != plat::IoResult::Ok) {
      return Next::End;
    }
  }
  return Next::Frame;
}

std::optional<std::vector<uint8_t>> Connection::Answer(std::span<const uint8_t> payload) {
  // An empty payload has no request byte to dispatch on.
  if (payload.empty()) return StatusOnly(wire::kBadRequest);
  switch (payload[0]) {
    case wire::kEnumerate:
      // Enumerate takes no arguments, so any extra byte makes the request bad.
      if (payload.size() != 1) return StatusOnly(wire::kBadRequest);
      return Enumerate();
    case wire::kOpen:
      return Open(payload);
    case wire::kWrite:
      return Write(payload);
    case wire::kRead:
      return Read(payload);
    case wire::kIoControl:
      return IoControl(payload);
    case wire::kControlRequest:
      return Control(payload);
    default:
      return StatusOnly(wire::kBadRequest);
  }
}

std::vector<uint8_t> Connection::Enumerate() {
  const auto functions = registry_.Enumerate();
  ByteWriter w;
  w.U8(wire::kOk).U32(static_cast<uint32_t>(functions.size()));
  // Three texts per function, in registry order: hardware id, device path, device id.
  for (const auto& f : functions) w.Text(f->hardwareId()).Text(f->devicePath()).Text(f->deviceId());
  return w.data();
}

std::optional<std::vector<uint8_t>> Connection::Open(std::span<const uint8_t> payload) {
  ByteReader r(payload.subspan(1));
  const std::string path = r.Text();
  const uint8_t endpoint = r.U8();
  // Trailing bytes are refused, and so is a second Open once the connection is bound; a connection
  // binds one function only once.
  if (!r.done() || function_) return StatusOnly(wire::kBadRequest);
  std::shared_ptr<DeviceFunction> function = registry_.FindFunction(path);
  if (!function) return StatusOnly(wire::kNoDevice);
  bool noReply = false;
  const wire::Status status = function->Open(endpoint, holder_, &noReply);
  // When the function asks for silence, nothing is sent and the connection stays unbound.
  if (noReply) return std::nullopt;
  // Only a successful open binds, so a failed Open may be tried again.
  if (status == wire::kOk) {
    function_ = std::move(function);
    endpoint_ = endpoint;
  }
  return StatusOnly(status);
}

std::optional<std::vector<uint8_t>> Connection::Write(std::span<const uint8_t> payload) {
  ByteReader r(payload.subspan(1));
  const uint32_t n = r.U32();
  std::span<const uint8_t> data = r.Bytes(n);
  // The declared length must match the bytes that follow exactly. Writing before Open is a bad
  // request.
  if (!r.done() || !function_) return StatusOnly(wire::kBadRequest);
  FunctionAnswer a = function_->Write(endpoint_, data, this);
  if (a.noReply) return std::nullopt;
  ByteWriter w;
  w.U8(a.status).U32(a.accepted);
  return w.data();
}

std::optional<std::vector<uint8_t>> Connection::Read(std::span<const uint8_t> payload) {
  ByteReader r(payload.subspan(1));
  // Capped so the answer fits one frame: a host asking for more still gets at most kMaxRead bytes.
  const uint32_t max = std::min(r.U32(), kMaxRead);
  const uint32_t waitMs = r.U32();
  if (!r.done() || !function_) return StatusOnly(wire::kBadRequest);
  // The function polls HostGaveUp while it waits, so the read ends early when the host sends
  // again, leaves, or the server stops.
  FunctionAnswer a = function_->Read(endpoint_, max, waitMs, [this] { return HostGaveUp(); });
  if (a.noReply) return std::nullopt;
  return StatusAndBytes(a.status, a.data);
}

std::optional<std::vector<uint8_t>> Connection::IoControl(std::span<const uint8_t> payload) {
  ByteReader r(payload.subspan(1));
  const uint32_t code = r.U32();
  const uint32_t outMax = r.U32();
  const uint32_t n = r.U32();
  std::span<const uint8_t> input = r.Bytes(n);
  if (!r.done() || !function_) return StatusOnly(wire::kBadRequest);
  // The output bound is capped like a read's, for the same one-frame reason.
  FunctionAnswer a = function_->IoControl(endpoint_, code, std::min(outMax, kMaxRead), input);
  if (a.noReply) return std::nullopt;
  return StatusAndBytes(a.status, a.data);
}

std::vector<uint8_t> Connection::Control(std::span<const uint8_t> payload) {
  ByteReader r(payload.subspan(1));
  const std::string request = r.Text();
  // A malformed control request still gets a status and a text, as every control answer does.
  if (!r.done()) {
    ByteWriter w;
    w.U8(wire::kBadRequest).Text("malformed control request");
    return w.data();
  }
  const ControlAnswer answer = AnswerControlRequest(registry_, request);
  ByteWriter w;
  w.U8(answer.status).Text(answer.text);
  return w.data();
}

bool Connection::HostGaveUp() {
  // A byte already carried means the host has moved on, so no second byte is read.
  if (stopping_ || closed_ || carried_) return true;
  uint8_t byte = 0;
  switch (stream_.ReceiveExact(&byte, 1, kGaveUpPollMs)) {
    case plat::IoResult::Ok:
      // The byte opens the host's next request; it is kept rather than lost.
      carried_ = byte;
      return true;
    case plat::IoResult::TimedOut:
      return false;
    case plat::IoResult::Closed:
    case plat::IoResult::Failed:
      // A closed or failed stream marks the connection closed, so Serve stops after this request
      // without answering it.
      closed_ = true;
      return true;
  }
  return true;
}

}  // namespace qx::sim
