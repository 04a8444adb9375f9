// One function of a virtual USB device (a printer or a sorter): an enumerated device interface with its
// endpoints, the family that answers it, its pending bulk-in data, its faults, the process that holds
// it open and, when a test asks for it, a record of what the host sent it. Thread-safe: the server's
// connections and the test use it at the same time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "sim/family.h"
#include "sim/fault_plan.h"
#include "sim/wire_protocol.h"

namespace qx::sim {

// A kept record holds the latest transfers, at most this many bytes of them (the newest always), and
// the latest I/O controls, at most this many.
inline constexpr size_t kRecordedBulkOutBytes = size_t{64} << 20;
inline constexpr size_t kRecordedIoControls = 4096;

struct IoControlRecord {
  uint32_t code = 0;
  std::vector<uint8_t> input;
  uint32_t outMax = 0;
  uint8_t endpoint = 0;
};

// What the server answers to one request.
struct FunctionAnswer {
  wire::Status status = wire::kOk;
  bool noReply = false;         // leave the request unanswered
  uint32_t accepted = 0;        // Write: bytes taken
  std::vector<uint8_t> data;    // Read: bytes read; IoControl: output
};

class DeviceFunction {
 public:
  DeviceFunction(FunctionIdentity identity, std::vector<uint8_t> endpoints, std::shared_ptr<Family> family);
  DeviceFunction(const DeviceFunction&) = delete;
  DeviceFunction& operator=(const DeviceFunction&) = delete;

  const FunctionIdentity& identity() const { return identity_; }
  const std::string& devicePath() const { return identity_.devicePath; }
  const std::string& hardwareId() const { return identity_.hardwareId; }
  const std::string& deviceId() const { return identity_.deviceId; }
  bool HasEndpoint(uint8_t endpoint) const;
  bool removed() const;

  // Scripting and inspection by tests.
  void PushBulkIn(std::span<const uint8_t> data);  // pending for reads at once
  size_t pendingBulkIn() const;
  void InjectFault(const Fault& fault);
  void ClearFaults();
  // Requests an injected fault has hit (a held request counts when it is held).
  uint32_t faultHits() const;
  // Whether a process holds the function: a handle of it is open.
  bool held() const;
  // How the device-ID request is answered from now on.
  void SetDeviceIdAnswer(const DeviceIdAnswer& shape);
  // Whether the function records what the host sends it from now on (at first it does not: a
  // daemon's printer keeps nothing of its prints). Ending the record clears it.
  void KeepRecord(bool keep);
  std::vector<std::vector<uint8_t>> bulkOutTransfers() const;  // the delivered transfers kept, in order
  std::vector<uint8_t> bulkOutBytes() const;                   // the same, joined
  std::vector<IoControlRecord> ioControls() const;
  uint32_t openCount() const;  // successful opens
  void ClearRecord();
  // Runs `fn` on the family under the function's lock (for a family's own inspection calls).
  template <class Fn>
  decltype(auto) WithFamily(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    return fn(*family_);
  }

  // The server's side. A read with nothing pending waits up to `waitMs` real milliseconds
  // (wire::kNoBound: with no bound) and then answers kTimedOut. `gaveUp` is asked while it waits; true
  // ends the wait with no answer.
  //
  // A function is held by one process at a time, as a claimed USB interface is: while handles of one
  // `holder` are open, another holder's open answers kBusy; the holder's own opens are let in. Close
  // ends an open that succeeded; the function is free once its holder's last handle closed, or once
  // the holder, a process id, has ended.
  wire::Status Open(uint8_t endpoint, uint64_t holder, bool* noReply);
  void Close(uint64_t holder);
  // `writer`: the host connection the data came through, so that only its end cuts a print off.
  FunctionAnswer Write(uint8_t endpoint, std::span<const uint8_t> data, const void* writer = nullptr);
  FunctionAnswer Read(uint8_t endpoint, uint32_t maxBytes, uint32_t waitMs, const std::function<bool()>& gaveUp);
  FunctionAnswer IoControl(uint8_t endpoint, uint32_t code, uint32_t outMax, std::span<const uint8_t> input);

  // A host's bulk-out connection to the function ended. What it was sending is cut off only when it
  // was the last to send: a pipe closed after its own job may end while the next job already sends.
  // Data through another connection cuts off what the last one left unfinished at once.
  void BulkOutEnded(const void* writer);
  // Marks the function gone: its connections fail their next request and waiting reads end.
  void MarkRemoved();

 private:
  // Answers a request that is settled before the device sees it: the device is gone, a transfer
  // goes against its endpoint's direction, or an injected fault hits it. `hit` is the fault met (a
  // short transfer goes on to the device). `bytes`: a write's size.
  bool Settle(FaultTarget target, uint8_t endpoint, FunctionAnswer* answer, std::optional<Fault>* hit,
              uint32_t bytes = 0);
  // `n` cut by a short-transfer fault.
  static uint32_t Limit(const std::optional<Fault>& hit, uint32_t n);
  FamilyContext Context() { return FamilyContext(identity_, bulkIn_, deviceIdAnswer_); }

  const FunctionIdentity identity_;
  const std::vector<uint8_t> endpoints_;
  mutable std::mutex mutex_;
  std::condition_variable dataArrived_;
  std::shared_ptr<Family> family_;
  std::deque<uint8_t> bulkIn_;
  DeviceIdAnswer deviceIdAnswer_;
  FaultPlan faults_;
  bool removed_ = false;
  uint32_t opens_ = 0;
  uint64_t holder_ = 0;
  uint32_t heldHandles_ = 0;
  bool keepRecord_ = false;
  std::deque<std::vector<uint8_t>> bulkOut_;
  size_t bulkOutBytes_ = 0;
  const void* lastWriter_ = nullptr;
  std::deque<IoControlRecord> ioControls_;
};

}  // namespace qx::sim
