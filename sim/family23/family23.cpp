/*
 * Simulates one printer family whose state sits behind mutex_: a Printer23Config, scripted job
 * states, a print tracker and a record of what the host sent. Each bulk-out transfer is offered
 * first to the print tracker, then to the adjustment handler, and only then decoded as a command
 * and answered through Answer, which appends its reply to the context's pending bulk-in bytes.
 * Replies are built from Shown, a copy of the config with the tracker's progress and any shown
 * trouble laid over it, so config_ itself never carries the trouble. The setters that tests call
 * lock the same mutex_ as the transfer path.
 */
#include "sim/family23/family23.h"

#include <algorithm>
#include <string>
#include <utility>

#include "sim/family23/family23_adjustment.h"
#include "sim/family23/family23_r85.h"
#include "sim/family23/family23_replies.h"
#include "sim/record_bound.h"

namespace qx::sim {

Family23::Family23(Printer23Config config) : config_(std::move(config)) {}

Printer23Config Family23::config() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_;
}

void Family23::Configure(Printer23Config config) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_ = std::move(config);
}

void Family23::Update(const std::function<void(Printer23Config&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  change(config_);
}

void Family23::SetDeckStatus(int deck, const std::array<uint8_t, 6>& status) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.deck(deck).status = status;
}

void Family23::SetBusy(bool busy) {
  std::lock_guard<std::mutex> lock(mutex_);
  stayBusy_ = busy;
}

// A non-status trouble is refused before the lock is taken and leaves the current trouble in
// place.
bool Family23::ShowTrouble(Trouble trouble) {
  if (trouble != Trouble::kNone && !IsStatusTrouble(trouble)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  trouble_ = trouble;
  return true;
}

void Family23::SetPictureFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.printOutputFolder = folder;
}

// The caller must hold mutex_, since this reads config_ and trouble_ without locking. It works on
// a copy, so ShowTrouble(kNone) brings back the real status bytes.
Printer23Config Family23::Shown() const {
  Printer23Config shown = prints_.Shown(config_);
  for (Deck23& deck : shown.decks) {
    std::array<uint8_t, 6>& s = deck.status;
    switch (trouble_) {
      case Trouble::kPaperOut:  // error class 3
        s[3] = 0x03, s[4] = 0x00, s[5] = 0x00;
        // Paper out also empties both remain counts on every deck, not just the status bytes.
        deck.paperRemain = 0;
        deck.remainAfterAllJobs = 0;
        break;
      case Trouble::kCoverOpen:  // error class 10
        s[3] = 0x0A, s[4] = 0x00, s[5] = 0x00;
        break;
      case Trouble::kError:  // a jam: a class of no state of its own, told by its code 0x0707
        s[3] = 0x0D, s[4] = 0x07, s[5] = 0x07;
        break;
      case Trouble::kBusy:  // a state the printer leaves by itself
        s[0] = 0x30, s[1] = 0x00;
        break;
      default:
        break;
    }
  }
  return shown;
}

void Family23::SetJob(uint16_t jobNo, std::vector<JobPhase23> phases) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces any earlier script for this job number. The tracker forgets the number too, because
  // TakeJobState answers the tracker's state before the script's.
  jobs_[jobNo] = JobScript{std::move(phases)};
  prints_.Forget(jobNo);
}

void Family23::ClearJobs() {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.clear();
  prints_.ForgetAll();
}

Family23Record Family23::record() const {
  // The object returned by CatchUp is kept alive until record_ has been copied.
  const auto lock = prints_.pictures().CatchUp(mutex_);
  return record_;
}

bool Family23::OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A printer answers its latest command; what the host left unread of an earlier one is gone.
  context.DiscardPending();
  const uint32_t now = context.nowTicks();
  // Settle runs before the transfer is examined, so changes that are due by time are applied to
  // config_ first.
  prints_.Settle(now, &config_);
  // Plane data of a print come first: they may look like anything.
  const std::optional<bool> taken =
      prints_.OnTransfer(data, DecodeCommand23(data), context.identity().serial, now, &config_, &record_);
  // When the tracker claims the transfer, its answer decides success, including refusal.
  if (taken) return *taken;
  if (TakeAdjustment23(data, config_.adjustment, record_.adjustment, context)) return true;
  const std::optional<Command23> command = DecodeCommand23(data);
  // An undecodable transfer is accepted, not failed, and is only counted.
  if (!command) {
    prints_.OnIgnored(data.size(), context.identity().serial, &record_);
    ++record_.ignoredTransfers;
    return true;
  }
  Answer(*command, context);
  return true;
}

// Runs under the lock that OnBulkOut holds. The set commands and kPrintHeader change state or do
// nothing, and they queue no reply.
void Family23::Answer(const Command23& c, FamilyContext& context) {
  switch (c.kind) {
    case Command23Kind::kJobStatus: {
      const std::array<uint8_t, 4> state = TakeJobState(c.jobNo, context.nowTicks());
      context.Reply(JobStatusReply23(Shown(), c.jobNo, state));
      break;
    }
    case Command23Kind::kPrinterInfo: {
      // A serial set in the config wins over the enumerated one.
      std::string serial = config_.serial.empty() ? context.identity().serial : config_.serial;
      context.Reply(InfoReply23(Shown(), c.arg, TakeBusyMark(context.nowTicks()), serial));
      break;
    }
    case Command23Kind::kCheckPrintSize:
      record_.lastSizeCheck = PrintSizeCheck23{c.sizeFirst, c.sizeSecond, c.matte};
      context.Reply(PrintSizeReply23(Shown(), c.sizeFirst, c.sizeSecond));
      break;
    case Command23Kind::kMediaRemain:
      context.Reply(MediaRemainReply23(Shown(), c.arg));
      break;
    case Command23Kind::kErrorHistory:
      context.Reply(ErrorHistoryReply23(config_, c.arg));
      break;
    case Command23Kind::kSetSleep:
      config_.sleepTime = c.arg;
      break;
    case Command23Kind::kSetISerial:
      config_.iSerial = c.arg;
      break;
    case Command23Kind::kSetInitialSettingP:
      config_.initialSettingP = c.arg;
      break;
    case Command23Kind::kWakeUp:
      ++record_.wakeUps;
      // Waking starts both busy windows: the next wakeBusyPolls info polls and the next wakeBusyMs
      // ticks report busy.
      busyPollsLeft_ = config_.wakeBusyPolls;
      wokeAt_ = context.nowTicks();
      break;
    case Command23Kind::kInkSkip:
      record_.inkSkips.push_back(c.arg);
      // Trims the list to its latest kKeptRecordEntries entries, so a long run does not grow the
      // record without end.
      KeepLatestEntries(&record_.inkSkips, kKeptRecordEntries);
      break;
    case Command23Kind::kPreHeat:
      if (TakesPreHeat23(Shown(), c.arg)) {
        record_.preHeats.push_back(c.arg);
        KeepLatestEntries(&record_.preHeats, kKeptRecordEntries);
      } else {
        ++record_.refusedPreHeats;
      }
      break;
    case Command23Kind::kPrintHeader:
      break;
  }
}

// Uses up one busy poll per call, even when stayBusy_ or the time window already makes the answer
// busy. The difference is taken in unsigned 32-bit ticks, so it survives counter wrap: waking at
// 0xFFFFFFF0 and asking at 0x10 gives 32.
bool Family23::TakeBusyMark(uint32_t now) {
  const bool byTime = wokeAt_ && now - *wokeAt_ < config_.wakeBusyMs;
  const bool byPolls = busyPollsLeft_ > 0;
  if (byPolls) --busyPollsLeft_;
  return stayBusy_ || byTime || byPolls;
}

// The tracker's state for a job being printed comes first; otherwise an unknown job or an empty
// script answers all zeros. Each phase is answered max(polls, 1) times before moving on, and the
// last phase repeats for good: with polls {2, 0, 5}, the calls answer phases 0, 0, 1, 2, 2, and so
// on.
std::array<uint8_t, 4> Family23::TakeJobState(uint16_t jobNo, uint32_t now) {
  if (auto printed = prints_.TakeJobState(jobNo, now, &config_)) return *printed;
  auto it = jobs_.find(jobNo);
  if (it == jobs_.end() || it->second.phases.empty()) return {};
  JobScript& job = it->second;
  const JobPhase23& phase = job.phases[job.at];
  const std::array<uint8_t, 4> state = phase.state;
  if (job.at + 1 < job.phases.size() && ++job.used >= std::max<uint32_t>(phase.polls, 1)) {
    ++job.at;
    job.used = 0;
  }
  return state;
}

// config() takes mutex_, so this must not be reached while mutex_ is held.
std::string Family23::ModelDeviceIdText() const { return DeviceIdOf(config().line); }

// Takes the product ID and device ID from the line configured at this moment; a later Configure
// does not change the returned spec.
FunctionSpec MakeFunctionSpec23(const std::shared_ptr<Family23>& family) {
  const Printer23Config config = family->config();
  FunctionSpec spec;
  spec.productId = ProductIdOf(config.line);
  spec.deviceId = DeviceIdOf(config.line);
  spec.family = family;
  return spec;
}

}  // namespace qx::sim
