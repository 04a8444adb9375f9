/*
 * Serves the sorter's bulk-out transfers under its own lock. Each transfer is decoded, Serve
 * updates the state or replies through the context, and one that gets no reply counts as
 * unanswered. Jobs move on only in Advance, which is called on a job creation, end, deletion or
 * job query. Advance reads the printer's sheet count and printing flag through the feed; with no
 * feed set, it sees zero sheets and no printing.
 */
#include "sim/sorter/family_sorter.h"

#include <algorithm>

#include "platform/clock.h"
#include "sim/record_bound.h"
#include "sim/series4k/family4k.h"

namespace qx::sim {

namespace {

using Kind = SorterCommandKind;

bool IsDone(const SorterJob& job) { return job.state == kSorterJobFinished || job.state == kSorterJobError; }

// Level 3 gives 0, level 2 gives 1 and any other level gives 2; StatusReply puts the result in the
// top two bits of byte 5.
uint8_t LevelBits(int level) {
  switch (level) {
    case 3: return 0;
    case 2: return 1;
    default: return 2;
  }
}

// 'M' gives setting 1, 'N' gives 2 and 'O' gives 3, the only modes the decoder lets through.
uint8_t SettingOfMode(uint8_t mode) { return static_cast<uint8_t>(mode - 'M' + 1); }

}  // namespace

void FamilySorter::LinkPrinter(const std::shared_ptr<Family4k>& printer) {
  std::weak_ptr<Family4k> weak = printer;
  // The feed holds the printer weakly, so the sorter does not keep it alive; once the printer is
  // gone, the feed reports zero sheets and no printing.
  SetFeed([weak] {
    SorterFeed feed;
    if (auto p = weak.lock()) {
      // The printer's own printing, not only its scripted status: the sorter takes each sheet as
      // it comes out, whether or not a host asks the printer meanwhile.
      const PrintProgress4k progress = p->progress();
      feed.sheets = progress.sheets;
      feed.printing = progress.printing;
    }
    return feed;
  });
}

void FamilySorter::SetFeed(FeedSource feed) {
  std::lock_guard<std::mutex> lock(mutex_);
  feed_ = std::move(feed);
}

SorterState FamilySorter::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

SorterFeed FamilySorter::Feed() const { return feed_ ? feed_() : SorterFeed{}; }

bool FamilySorter::OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns true whether or not the command got a reply.
  if (!Serve(DecodeSorterCommand(data), context)) ++state_.unanswered;
  return true;
}

bool FamilySorter::Serve(const SorterCommand& c, FamilyContext& context) {
  std::vector<SorterJob>& jobs = state_.jobs;
  const auto byNumber = [&](uint16_t jobNo) {
    return std::find_if(jobs.begin(), jobs.end(), [&](const SorterJob& j) { return j.jobNo == jobNo; });
  };
  switch (c.kind) {
    case Kind::Unknown:
    case Kind::Malformed:
      return false;
    case Kind::SetParameter:
      state_.setting = SettingOfMode(c.mode);
      state_.switch1 = c.switches[0];
      state_.switch2 = c.switches[1];
      state_.switch3 = c.switches[2];
      return true;
    case Kind::CreateJob:
      // A full queue refuses the job, which leaves the command unanswered.
      if (jobs.size() == kSorterJobCapacity) return false;
      CreateJob(c);
      return true;
    case Kind::EndJob:
    case Kind::DeleteJob: {
      const auto it = byNumber(c.job);
      if (it == jobs.end()) return false;
      std::vector<uint16_t>& done = c.kind == Kind::EndJob ? state_.endedJobs : state_.deletedJobs;
      done.push_back(c.job);
      KeepLatestEntries(&done, kKeptRecordEntries);
      jobs.erase(it);
      Advance();  // the next job becomes current
      return true;
    }
    case Kind::DeleteAllJobs:
      jobs.clear();
      ++state_.jobsCleared;
      return true;
    case Kind::MoveStart:
      state_.order = kSorterOrderMoving;
      // StatusReply later compares this tick with moveDurationMs to end the move.
      state_.moveStartedAt = context.nowTicks();
      ++state_.moveStarts;
      return true;
    case Kind::Reset:
      jobs.clear();
      state_.errorByte = 0;
      state_.order = kSorterOrderIdle;
      ++state_.resets;
      return true;
    case Kind::SorterStatus:
      context.Reply(StatusReply(context.nowTicks()));
      return true;
    case Kind::JobStatus:
      Advance();
      if (c.job == kSorterAllJobs) {
        // Sends one reply per queue slot, with absent entries filling the slots past the last job.
        for (size_t i = 0; i < kSorterJobCapacity; ++i) context.Reply(JobEntry(i < jobs.size() ? &jobs[i] : nullptr));
      } else {
        const auto it = byNumber(c.job);
        context.Reply(JobEntry(it != jobs.end() ? &*it : nullptr));
      }
      return true;
  }
  return false;
}

void FamilySorter::CreateJob(const SorterCommand& c) {
  SorterJob job;
  job.jobNo = c.job;
  job.flags = c.flags;
  job.lines = c.lines;
  state_.jobs.push_back(std::move(job));
  Advance();
}

void FamilySorter::MakeCurrent(SorterJob& job, const SorterFeed& feed) {
  job.current = true;
  job.sheetsBefore = feed.sheets;
}

void FamilySorter::Advance() {
  // Queue order decides: the first job that is neither finished nor in error is current.
  const auto current = std::find_if(state_.jobs.begin(), state_.jobs.end(), [](const SorterJob& j) { return !IsDone(j); });
  if (current == state_.jobs.end()) return;
  SorterJob& job = *current;
  const SorterFeed feed = Feed();
  // Becoming current only records the sheet count, so the job starts on a later call.
  if (!job.current) {
    MakeCurrent(job, feed);
    return;
  }
  if (state_.stalled) return;
  // Unsigned difference: sheetsBefore 10 and feed.sheets 13 give taken 3.
  const uint32_t taken = feed.sheets - job.sheetsBefore;
  switch (job.state) {
    case kSorterJobWaiting:
      // Moves one state per call: after becoming current, a job needs at least four more calls to
      // finish, even with all its sheets printed.
      if (feed.printing || taken > 0) job.state = kSorterJobStarted;
      break;
    case kSorterJobStarted:
      if (taken > 0) job.state = kSorterJobTaking;
      break;
    case kSorterJobTaking:
      if (!feed.printing) job.state = kSorterJobSorting;
      break;
    case kSorterJobSorting:
      // The finished job stays queued for the host to end, but the next Advance passes over it.
      job.state = kSorterJobFinished;
      break;
    default:
      break;
  }
  // The tag caps at 255: 300 sheets taken shows as 0xFF.
  job.tag = static_cast<uint8_t>(std::min<uint32_t>(taken, 0xFF));
}

std::vector<uint8_t> FamilySorter::StatusReply(uint32_t now) {
  // A scripted status reply is sent as it stands and skips ending a move.
  if (state_.statusReply) return {state_.statusReply->begin(), state_.statusReply->end()};
  if (state_.order == kSorterOrderMoving && now - state_.moveStartedAt >= state_.moveDurationMs) {
    state_.order = kSorterOrderIdle;
    state_.bin1 = 0;
    state_.bin2 = 0;
  }
  // Switches 1 and 2 are set bits when off: switch1 false sets bit 4, and switch2 false sets bit
  // 0.
  const uint8_t byte5 = static_cast<uint8_t>(LevelBits(state_.level) << 6 | (state_.switch1 ? 0 : 1) << 4 |
                                             (state_.switch2 ? 0 : 1));
  const uint8_t byte6 = static_cast<uint8_t>((state_.switch3 ? 1 : 0) << 4 | (state_.setting & 0x0F));
  return {kSorterReplyLead,
          'P',
          'C',
          static_cast<uint8_t>((state_.bin1 & 0x0F) << 4 | (state_.bin2 & 0x0F)),
          state_.order,
          byte5,
          byte6,
          state_.errorByte};
}

std::vector<uint8_t> FamilySorter::JobEntry(const SorterJob* job) {
  std::vector<uint8_t> entry = {kSorterReplyLead, 'P', 'J', 0, 0, 0, kSorterJobAbsent, 0};
  if (job == nullptr) return entry;
  entry[3] = job->tag;
  entry[4] = static_cast<uint8_t>(job->jobNo >> 8);
  entry[5] = static_cast<uint8_t>(job->jobNo);
  entry[6] = job->state;
  entry[7] = job->detail;
  return entry;
}

void LinkSortersOfDevice(DeviceSpec& device) {
  std::shared_ptr<Family4k> printer;
  for (const FunctionSpec& f : device.functions) {
    if (!printer) printer = std::dynamic_pointer_cast<Family4k>(f.family);
  }
  if (!printer) return;
  for (const FunctionSpec& f : device.functions) {
    if (auto sorter = std::dynamic_pointer_cast<FamilySorter>(f.family)) sorter->LinkPrinter(printer);
  }
}

}  // namespace qx::sim
