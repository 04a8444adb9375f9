// A small host for the server's tests, with its own encoding of the frames, so that a fault in the
// server's codec is not hidden by the same fault on this side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/local_socket.h"
#include "sim/wire_protocol.h"

namespace qx::testing {

namespace wire = qx::sim::wire;

struct Listed {
  std::string hardwareId, devicePath, deviceId;
};

class WireClient {
 public:
  explicit WireClient(const std::string& socketPath) : stream_(plat::LocalStream::Connect(socketPath)) {}
  bool connected() const { return stream_ != nullptr; }

  // Real milliseconds an answer is waited for. A read asks the server to end it after as long, and
  // waits kReadAnswerMarginMs longer itself, so that what it sees is the server's kTimedOut.
  uint32_t answerTimeoutMs = 3000;
  // False: reads carry no bound and wait on the server until data comes, the host gives up or the
  // server stops.
  bool boundReads = true;
  static constexpr uint32_t kReadAnswerMarginMs = 500;

  // Each call answers the status byte, or nothing when no answer came in time.
  std::optional<uint8_t> Enumerate(std::vector<Listed>* out) {
    auto a = Call({wire::kEnumerate});
    if (!a) return std::nullopt;
    size_t pos = 1;
    const uint32_t count = TakeU32(*a, &pos);
    out->clear();
    for (uint32_t i = 0; i < count; ++i) {
      Listed l;
      l.hardwareId = TakeText(*a, &pos);
      l.devicePath = TakeText(*a, &pos);
      l.deviceId = TakeText(*a, &pos);
      out->push_back(l);
    }
    return (*a)[0];
  }

  std::optional<uint8_t> Open(const std::string& path, uint8_t endpoint) {
    std::vector<uint8_t> req = {wire::kOpen};
    PutText(&req, path);
    req.push_back(endpoint);
    auto a = Call(req);
    return a ? std::optional<uint8_t>((*a)[0]) : std::nullopt;
  }

  std::optional<uint8_t> Write(const std::vector<uint8_t>& data, uint32_t* accepted = nullptr) {
    std::vector<uint8_t> req = {wire::kWrite};
    PutU32(&req, static_cast<uint32_t>(data.size()));
    req.insert(req.end(), data.begin(), data.end());
    auto a = Call(req);
    if (!a) return std::nullopt;
    size_t pos = 1;
    const uint32_t n = TakeU32(*a, &pos);
    if (accepted) *accepted = n;
    return (*a)[0];
  }

  std::optional<uint8_t> Read(uint32_t max, std::vector<uint8_t>* out) {
    std::vector<uint8_t> req = {wire::kRead};
    PutU32(&req, max);
    PutU32(&req, boundReads ? answerTimeoutMs : wire::kNoBound);
    return CallWithBytes(req, out, boundReads ? answerTimeoutMs + kReadAnswerMarginMs : answerTimeoutMs);
  }

  std::optional<uint8_t> IoControl(uint32_t code, uint32_t outMax, const std::vector<uint8_t>& input,
                                   std::vector<uint8_t>* out) {
    std::vector<uint8_t> req = {wire::kIoControl};
    PutU32(&req, code);
    PutU32(&req, outMax);
    PutU32(&req, static_cast<uint32_t>(input.size()));
    req.insert(req.end(), input.begin(), input.end());
    return CallWithBytes(req, out);
  }

  // One request payload, framed; the answer's payload (nothing when none came within `timeoutMs`,
  // answerTimeoutMs when not given, or the stream closed).
  std::optional<std::vector<uint8_t>> Call(const std::vector<uint8_t>& payload,
                                           std::optional<uint32_t> timeoutMs = std::nullopt) {
    if (!SendFrame(payload)) return std::nullopt;
    return ReceiveFrame(timeoutMs);
  }
  bool SendFrame(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame;
    PutU32(&frame, static_cast<uint32_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return SendRaw(frame);
  }
  bool SendRaw(const std::vector<uint8_t>& bytes) {
    return stream_ && stream_->SendAll(bytes.data(), bytes.size()) == plat::IoResult::Ok;
  }
  std::optional<std::vector<uint8_t>> ReceiveFrame(std::optional<uint32_t> timeoutMs = std::nullopt) {
    const uint32_t waitMs = timeoutMs.value_or(answerTimeoutMs);
    uint8_t head[4];
    lastResult_ = stream_->ReceiveExact(head, 4, waitMs);
    if (lastResult_ != plat::IoResult::Ok) return std::nullopt;
    const uint32_t n = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
    std::vector<uint8_t> payload(n);
    if (n == 0) return payload;  // the server never sends one; let the caller see it
    lastResult_ = stream_->ReceiveExact(payload.data(), n, waitMs);
    if (lastResult_ != plat::IoResult::Ok) return std::nullopt;
    return payload;
  }
  // How the last receive ended (TimedOut: no answer; Closed: the server closed the stream).
  plat::IoResult lastResult() const { return lastResult_; }

 private:
  std::optional<uint8_t> CallWithBytes(const std::vector<uint8_t>& req, std::vector<uint8_t>* out,
                                       std::optional<uint32_t> timeoutMs = std::nullopt) {
    auto a = Call(req, timeoutMs);
    if (!a) return std::nullopt;
    size_t pos = 1;
    const uint32_t n = TakeU32(*a, &pos);
    out->assign(a->begin() + static_cast<std::ptrdiff_t>(std::min(pos, a->size())), a->end());
    if (out->size() != n) ADD_FAILURE() << "answer says " << n << " bytes but carries " << out->size();
    return (*a)[0];
  }
  static void PutU32(std::vector<uint8_t>* v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v->push_back(static_cast<uint8_t>(x >> (8 * i)));
  }
  static void PutText(std::vector<uint8_t>* v, const std::string& s) {
    v->push_back(static_cast<uint8_t>(s.size()));
    v->push_back(static_cast<uint8_t>(s.size() >> 8));
    v->insert(v->end(), s.begin(), s.end());
  }
  static uint32_t TakeU32(const std::vector<uint8_t>& v, size_t* pos) {
    uint32_t x = 0;
    for (int i = 0; i < 4 && *pos < v.size(); ++i) x |= static_cast<uint32_t>(v[(*pos)++]) << (8 * i);
    return x;
  }
  static std::string TakeText(const std::vector<uint8_t>& v, size_t* pos) {
    size_t n = 0;
    if (*pos + 2 <= v.size()) n = v[*pos] | v[*pos + 1] << 8;
    *pos += 2;
    std::string s;
    for (size_t i = 0; i < n && *pos < v.size(); ++i) s.push_back(static_cast<char>(v[(*pos)++]));
    return s;
  }

  std::unique_ptr<plat::LocalStream> stream_;
  plat::IoResult lastResult_ = plat::IoResult::Ok;
};

}  // namespace qx::testing
