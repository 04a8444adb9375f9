/*
 * Opens a fresh stream to the simulator, sends one control-request frame, and reads one answer
 * frame holding a status and a text. Every failure along the way fills `reply` with a reason and
 * returns false.
 */
#include "sim/control_client.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/local_socket.h"
#include "sim/frame_codec.h"
#include "sim/wire_protocol.h"

namespace qx::sim {

namespace {
// An answer is a status and a text of at most 65535 bytes.
constexpr uint32_t kMaxAnswer = 1 + 2 + 65535;
}  // namespace

bool SendControlRequest(const std::string& socketPath, const std::string& request, std::string* reply,
                        uint32_t timeoutMs) {
  std::unique_ptr<plat::LocalStream> stream = plat::LocalStream::Connect(socketPath);
  if (!stream) {
    *reply = "no simulator listens at " + socketPath + ": " + std::strerror(errno);
    return false;
  }
  ByteWriter w;
  w.U8(wire::kControlRequest).Text(request);
  if (SendFrame(*stream, w.data()) != plat::IoResult::Ok) {
    *reply = "the simulator at " + socketPath + " did not take the request";
    return false;
  }
  uint8_t head[4];
  std::vector<uint8_t> payload;
  // `timeoutMs` bounds the head and the body separately, so the whole wait can reach twice the
  // bound.
  bool received = stream->ReceiveExact(head, sizeof head, timeoutMs) == plat::IoResult::Ok;
  if (received) {
    const uint32_t size = ByteReader(head).U32();
    // A zero or oversized length counts as no answer, so the buffer never grows beyond kMaxAnswer.
    received = size > 0 && size <= kMaxAnswer;
    if (received) {
      payload.resize(size);
      received = stream->ReceiveExact(payload.data(), size, timeoutMs) == plat::IoResult::Ok;
    }
  }
  if (!received) {
    *reply = "no answer from the simulator at " + socketPath;
    return false;
  }
  ByteReader r(payload);
  const uint8_t status = r.U8();
  *reply = r.Text();
  // Leftover bytes after the text, or a text cut short, make the answer malformed.
  if (!r.done()) {
    *reply = "the simulator at " + socketPath + " gave a malformed answer";
    return false;
  }
  // A well-formed answer whose status is not kOk returns false, with the simulator's own text in
  // `reply`.
  return status == wire::kOk;
}

}  // namespace qx::sim
