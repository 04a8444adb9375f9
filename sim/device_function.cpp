/*
 * Simulates one USB device function that the server's connections and the test share, with every
 * member guarded by one mutex. Each server request (Open, Write, Read, IoControl) first goes
 * through Settle, which answers for a removed device, a wrong-direction endpoint or an injected
 * fault before the family sees the request. Requests that get past Settle reach the family through
 * a FamilyContext built over the pending bulk-in queue and the device-ID shape. Read drains that
 * queue and sleeps on a condition variable, which PushBulkIn, MarkRemoved, and Write or IoControl
 * (when bytes are pending) signal. Open and Close track one holder and its count of open handles.
 */
#include "sim/device_function.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>

namespace qx::sim {

namespace {
using Clock = std::chrono::steady_clock;
// How often a waiting read asks whether its host gave up.
constexpr Clock::duration kWaitSlice = std::chrono::milliseconds(20);

// Whether the holder is a process that has ended, dead or not yet reaped. The kernel lets go of a
// claimed interface as its process dies; the server hears of the end of that process's connections
// only when their threads next run, which a new holder must not wait for.
bool HolderHasEnded(uint64_t holder) {
  // Zero and values past INT32_MAX cannot be process ids here, so such a holder is never treated
  // as ended and keeps the function.
  if (holder == 0 || holder > static_cast<uint64_t>(INT32_MAX)) return false;  // not a process id
  const auto pid = static_cast<pid_t>(holder);
  // Signal 0 only probes the process. ESRCH means none exists. Any other failure, such as EPERM,
  // means it exists, so it has not ended.
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  // A process that still exists may be a zombie, which its state letter shows. If the file cannot
  // be read, line stays empty and the check below answers false.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the command name, which stands in parentheses and may itself hold some.
  const size_t end = line.rfind(')');
  // The state letter stands two characters after the last ')'. For "12 (a) b) Z 1", rfind finds
  // the ')' before " Z", so line[end + 2] is 'Z'. A line too short to hold the letter answers
  // false.
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
}
}  // namespace

DeviceFunction::DeviceFunction(FunctionIdentity identity, std::vector<uint8_t> endpoints,
                               std::shared_ptr<Family> family)
    : identity_(std::move(identity)), endpoints_(std::move(endpoints)), family_(std::move(family)) {}

bool DeviceFunction::HasEndpoint(uint8_t endpoint) const {
  return std::find(endpoints_.begin(), endpoints_.end(), endpoint) != endpoints_.end();
}

bool DeviceFunction::removed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return removed_;
}

void DeviceFunction::PushBulkIn(std::span<const uint8_t> data) {
  std::lock_guard<std::mutex> lock(mutex_);
  bulkIn_.insert(bulkIn_.end(), data.begin(), data.end());
  dataArrived_.notify_all();
}

size_t DeviceFunction::pendingBulkIn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bulkIn_.size();
}

void DeviceFunction::InjectFault(const Fault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.Add(fault);
}

void DeviceFunction::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.Clear();
}

uint32_t DeviceFunction::faultHits() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return faults_.hits();
}

void DeviceFunction::SetDeviceIdAnswer(const DeviceIdAnswer& shape) {
  std::lock_guard<std::mutex> lock(mutex_);
  deviceIdAnswer_ = shape;
}

void DeviceFunction::KeepRecord(bool keep) {
  std::lock_guard<std::mutex> lock(mutex_);
  keepRecord_ = keep;
  if (!keep) {
    bulkOut_.clear();
    bulkOutBytes_ = 0;
    ioControls_.clear();
  }
}

std::vector<std::vector<uint8_t>> DeviceFunction::bulkOutTransfers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {bulkOut_.begin(), bulkOut_.end()};
}

std::vector<uint8_t> DeviceFunction::bulkOutBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<uint8_t> all;
  for (const auto& transfer : bulkOut_) all.insert(all.end(), transfer.begin(), transfer.end());
  return all;
}

std::vector<IoControlRecord> DeviceFunction::ioControls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {ioControls_.begin(), ioControls_.end()};
}

uint32_t DeviceFunction::openCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opens_;
}

void DeviceFunction::ClearRecord() {
  std::lock_guard<std::mutex> lock(mutex_);
  bulkOut_.clear();
  bulkOutBytes_ = 0;
  ioControls_.clear();
  opens_ = 0;
}

void DeviceFunction::BulkOutEnded(const void* writer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only an end from the connection that wrote last cuts data off; an earlier writer's end is
  // ignored. Clearing lastWriter_ makes a second end from the same writer do nothing.
  if (writer != lastWriter_) return;
  lastWriter_ = nullptr;
  FamilyContext context = Context();
  family_->OnBulkOutEnded(context);
}

void DeviceFunction::MarkRemoved() {
  std::lock_guard<std::mutex> lock(mutex_);
  removed_ = true;
  dataArrived_.notify_all();
}

// Returns true when the answer is final. Callers hold mutex_, which is why removed_ is read here
// without locking. Writes must name kBulkOut and reads kBulkIn, while opens and I/O controls pass
// with any endpoint. NoReply keeps status kOk and sets noReply. FailedOpen and FailedTransfer give
// kOpenRefused on an open and kFailed elsewhere. ShortTransfer returns false with hit set, so the
// caller goes on and cuts its size with Limit.
bool DeviceFunction::Settle(FaultTarget target, uint8_t endpoint, FunctionAnswer* answer,
                            std::optional<Fault>* hit, uint32_t bytes) {
  if (removed_) {
    answer->status = wire::kNoDevice;
    return true;
  }
  if ((target == kOnWrite && endpoint != wire::kBulkOut) || (target == kOnRead && endpoint != wire::kBulkIn)) {
    answer->status = wire::kFailed;
    return true;
  }
  *hit = faults_.Take(target, bytes);
  if (!*hit) return false;
  switch ((*hit)->kind) {
    case FaultKind::NoReply:
      answer->noReply = true;
      return true;
    case FaultKind::FailedOpen:
    case FaultKind::FailedTransfer:
      answer->status = target == kOnOpen ? wire::kOpenRefused : wire::kFailed;
      return true;
    case FaultKind::ShortTransfer:
      return false;
  }
  return false;
}

// For example, a ShortTransfer with limit 4 cuts a 10-byte write to 4 bytes and leaves a 2-byte
// write at 2. Any other fault, or none, leaves n unchanged.
uint32_t DeviceFunction::Limit(const std::optional<Fault>& hit, uint32_t n) {
  return hit && hit->kind == FaultKind::ShortTransfer ? std::min(n, hit->limit) : n;
}

wire::Status DeviceFunction::Open(uint8_t endpoint, uint64_t holder, bool* noReply) {
  std::lock_guard<std::mutex> lock(mutex_);
  *noReply = false;
  if (removed_) return wire::kNoDevice;
  if (!HasEndpoint(endpoint)) return wire::kNoEndpoint;
  // The current holder opening again only adds a handle. A different holder gets in only once the
  // current holder's process has ended.
  if (heldHandles_ > 0 && holder != holder_) {
    if (!HolderHasEnded(holder_)) return wire::kBusy;
    heldHandles_ = 0;  // the late closes of its connections name a holder no longer kept
  }
  FunctionAnswer answer;
  std::optional<Fault> hit;
  // An open settled here leaves opens_, holder_ and the handle count untouched, so a refused open
  // needs no Close.
  if (Settle(kOnOpen, endpoint, &answer, &hit)) {
    *noReply = answer.noReply;
    return answer.status;
  }
  ++opens_;
  holder_ = holder;
  ++heldHandles_;
  return wire::kOk;
}

bool DeviceFunction::held() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return heldHandles_ > 0;
}

void DeviceFunction::Close(uint64_t holder) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A close from a holder that is not the current one, or with no handle open, is ignored, so the
  // count never drops below zero.
  if (heldHandles_ > 0 && holder == holder_) --heldHandles_;
}

FunctionAnswer DeviceFunction::Write(uint8_t endpoint, std::span<const uint8_t> data, const void* writer) {
  std::lock_guard<std::mutex> lock(mutex_);
  FunctionAnswer answer;
  std::optional<Fault> hit;
  if (Settle(kOnWrite, endpoint, &answer, &hit, static_cast<uint32_t>(data.size()))) return answer;
  // The cut comes before recording and before the family, so the record, the family and accepted
  // all see only the bytes taken.
  data = data.first(Limit(hit, static_cast<uint32_t>(data.size())));
  if (keepRecord_) {
    bulkOut_.emplace_back(data.begin(), data.end());
    bulkOutBytes_ += data.size();
    // Drops the oldest transfers until the total fits the bound but always keeps the newest, so a
    // single transfer bigger than the bound stays alone.
    while (bulkOut_.size() > 1 && bulkOutBytes_ > kRecordedBulkOutBytes) {
      bulkOutBytes_ -= bulkOut_.front().size();
      bulkOut_.pop_front();
    }
  }
  FamilyContext context = Context();
  // Another connection that sends has given up what the last one left unfinished, whenever the
  // server hears of the last one's end.
  if (writer != lastWriter_ && lastWriter_ != nullptr) family_->OnBulkOutEnded(context);
  lastWriter_ = writer;
  if (!family_->OnBulkOut(data, context)) {
    answer.status = wire::kFailed;
    return answer;
  }
  answer.accepted = static_cast<uint32_t>(data.size());
  // The family may have queued reply bytes in OnBulkOut. Waking waiting reads lets them return
  // without sleeping out a slice.
  if (!bulkIn_.empty()) dataArrived_.notify_all();
  return answer;
}

FunctionAnswer DeviceFunction::Read(uint8_t endpoint, uint32_t maxBytes, uint32_t waitMs,
                                    const std::function<bool()>& gaveUp) {
  std::unique_lock<std::mutex> lock(mutex_);
  FunctionAnswer answer;
  std::optional<Fault> hit;
  if (Settle(kOnRead, endpoint, &answer, &hit)) return answer;
  // The short-transfer cap bounds what is returned, yet the family is still told the host's full
  // maxBytes.
  const uint32_t limit = Limit(hit, maxBytes);
  std::optional<Clock::time_point> deadline;
  // With no bound the deadline stays empty, and only data, removal or gaveUp ends the wait.
  if (waitMs != wire::kNoBound) deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  FamilyContext context = Context();
  for (bool waited = false;; waited = true) {
    // Called on every pass, before the first wait and after each one, so the family can queue data
    // in answer to a read that is waiting.
    family_->OnBulkInRead(maxBytes, context);
    if (waited) {
      // Data that comes while the host has already given up (closed, or sent its next request)
      // stays pending for the host's next read. The test may block on the socket for a moment;
      // other connections go on meanwhile.
      lock.unlock();
      const bool abandoned = gaveUp();
      lock.lock();
      if (abandoned) {
        answer.noReply = true;
        return answer;
      }
      // MarkRemoved may have run while the lock was released for gaveUp, so removal is checked
      // again here.
      if (removed_) {
        answer.status = wire::kNoDevice;
        return answer;
      }
    }
    // Waiting stops when data is pending, when the limit is zero (also after a short-transfer cut
    // to 0), or when the family does not make reads wait. The answer then holds whatever is
    // queued, possibly nothing.
    if (!bulkIn_.empty() || limit == 0 || !family_->ReadWaitsForData()) break;
    Clock::duration slice = kWaitSlice;
    if (deadline) {
      const auto left = *deadline - Clock::now();
      if (left <= Clock::duration::zero()) {
        answer.status = wire::kTimedOut;
        return answer;
      }
      // Slices of at most 20 ms keep gaveUp being asked even with no notify. With 5 ms left, the
      // read sleeps 5 ms and then times out on the next pass.
      slice = std::min(slice, left);
    }
    dataArrived_.wait_for(lock, slice);
  }
  // Takes up to limit bytes from the front and leaves the rest for later reads. With 10 pending
  // and a limit of 4, the read returns 4 and leaves 6.
  const size_t n = std::min<size_t>(limit, bulkIn_.size());
  answer.data.assign(bulkIn_.begin(), bulkIn_.begin() + static_cast<std::ptrdiff_t>(n));
  bulkIn_.erase(bulkIn_.begin(), bulkIn_.begin() + static_cast<std::ptrdiff_t>(n));
  return answer;
}

FunctionAnswer DeviceFunction::IoControl(uint8_t endpoint, uint32_t code, uint32_t outMax,
                                         std::span<const uint8_t> input) {
  std::lock_guard<std::mutex> lock(mutex_);
  FunctionAnswer answer;
  std::optional<Fault> hit;
  if (Settle(kOnIoControl, endpoint, &answer, &hit)) return answer;
  // The record is taken before the family runs, so a control the family fails is kept too. Once
  // the count passes kRecordedIoControls, the oldest is dropped.
  if (keepRecord_) {
    ioControls_.push_back({code, std::vector<uint8_t>(input.begin(), input.end()), outMax, endpoint});
    if (ioControls_.size() > kRecordedIoControls) ioControls_.pop_front();
  }
  FamilyContext context = Context();
  if (!family_->OnIoControl(code, input, outMax, &answer.data, context)) {
    answer.status = wire::kFailed;
    // A failed control returns no output, even if the family wrote some.
    answer.data.clear();
    return answer;
  }
  const uint32_t limit = Limit(hit, outMax);
  // Output is cut to outMax, or to a short-transfer limit below it.
  if (answer.data.size() > limit) answer.data.resize(limit);
  if (!bulkIn_.empty()) dataArrived_.notify_all();
  return answer;
}

}  // namespace qx::sim
