/*
 * Turns print transfers into jobs and tracks them until they finish. A print-header command starts
 * an intake, and every following transfer that is not another command feeds it until the job
 * completes or is refused. Start then places the job on a deck, records it and optionally writes
 * its pictures. Jobs live in jobs_ keyed by job number; Settle and TakeJobState finish each once
 * both its run time and poll count have passed. Shown presents busy decks in the replies without
 * touching the stored configuration, and OnIgnored relies on OnTransfer having set afterEnd_ for
 * the same transfer.
 */
#include "sim/family23/family23_print.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "sim/family23/family23.h"
#include "sim/family23/family23_print_output.h"
#include "sim/family23/family23_replies.h"
#include "sim/notices.h"

namespace qx::sim {

namespace {

// The first two status bytes of a deck that can take a job, and those of a printing one.
bool IsIdle(const std::array<uint8_t, 6>& status) {
  return (status[0] == 0x00 || status[0] == 0x20) && status[1] == 0;
}
constexpr uint8_t kPrintingState = 0x30;
constexpr size_t kErrorByte = 3;  // of the status: 0 while the deck reports no error
constexpr uint8_t kSizeCheckBusy = 1;

// Counts matte and plane samples at two bytes each, the measure Keep compares against
// kKeptPrintBytes23.
uint64_t SampleBytes(const ReceivedPrint23& print) {
  uint64_t n = print.matte.size();
  for (const auto& plane : print.planes) n += plane.size();
  return n * sizeof(uint16_t);
}

template <typename T>
void KeepLatest(std::vector<T>* list, size_t count) {
  // Erases from the front, so the last count entries, the newest, stay; a count of 0 empties the
  // list.
  if (list->size() > count) list->erase(list->begin(), list->end() - static_cast<std::ptrdiff_t>(count));
}

}  // namespace

std::optional<bool> Printing23::OnTransfer(std::span<const uint8_t> data, const std::optional<Command23>& command,
                                           const std::string& device, uint32_t now, Printer23Config* config,
                                           Family23Record* record) {
  // While an intake is open, a frame that parses as no command, or as a print header, is plane
  // data. Any other command ends the job short; the job is refused and the command is not handled
  // here.
  if (intake_) {
    if (!command || command->kind == Command23Kind::kPrintHeader) {
      return OnPlaneData(data, device, now, config, record);
    }
    Refuse("ended short after " + std::to_string(intake_->received()) + " of " +
               std::to_string(intake_->expected()) + " bytes",
           intake_->jobNo(), device, record);
    intake_.reset();
    return std::nullopt;
  }
  // afterEnd_ holds the just-finished job's number for exactly one transfer. When job 5 completes,
  // the next transfer moves 5 into afterEnd_ and clears justEnded_, and the transfer after that
  // sets afterEnd_ back to nothing.
  afterEnd_ = std::exchange(justEnded_, std::nullopt);
  if (command && command->kind == Command23Kind::kPrintHeader) return OnHeader(data, device, config, record);
  return std::nullopt;
}

// Refuses an ignored transfer only if it came right after a job's last data, then clears the mark
// so the refusal happens once.
void Printing23::OnIgnored(size_t bytes, const std::string& device, Family23Record* record) {
  if (!afterEnd_) return;
  Refuse(std::to_string(bytes) + " bytes after the job's end", std::exchange(afterEnd_, std::nullopt), device,
         record);
}

bool Printing23::OnHeader(std::span<const uint8_t> data, const std::string& device, Printer23Config* config,
                          Family23Record* record) {
  PrintHeader23 header;
  std::string reason;
  // A header that does not decode for this unit's deck count is refused without a job number and
  // opens no intake.
  if (!DecodePrintHeader23(data, config->dualDeck, &header, &reason)) {
    ++record->refusedPrintHeaders;
    Refuse("header: " + reason, std::nullopt, device, record);
    return false;
  }
  // The header frame itself goes to the intake along with the decoded header.
  intake_.emplace(header, data);
  return true;
}

bool Printing23::OnPlaneData(std::span<const uint8_t> data, const std::string& device, uint32_t now,
                             Printer23Config* config, Family23Record* record) {
  switch (intake_->Feed(data)) {
    case PrintIntake23::Step::kMore:
      return true;
    case PrintIntake23::Step::kComplete: {
      ReceivedPrint23 print = intake_->Take();
      intake_.reset();
      // Remembered so that a stray transfer straight after the job can be refused under this job's
      // number.
      justEnded_ = print.jobNo;
      Start(std::move(print), device, now, config, record);
      return true;
    }
    case PrintIntake23::Step::kRefused:
      break;
  }
  // Only kRefused reaches here: the intake's problem is reported and the partial job is dropped.
  Refuse(intake_->problem(), intake_->jobNo(), device, record);
  intake_.reset();
  return false;
}

void Printing23::Start(ReceivedPrint23 print, const std::string& device, uint32_t now, Printer23Config* config,
                       Family23Record* record) {
  // A number seen again is a new job: the host's numbers restart once its list is cleared.
  if (auto old = jobs_.find(print.jobNo); old != jobs_.end() && !old->second.finished) Finish(&old->second, config);
  Job job;
  // The last size check, if any, steers the deck choice on a dual unit.
  job.deck = DeckFor(print.header, *config, record->lastSizeCheck ? &*record->lastSizeCheck : nullptr);
  job.startedAt = now;
  // Copied into each job, so a later change to printTimeMs or printPolls affects only new jobs.
  job.runMs = config->printTimeMs;
  job.pollsNeeded = config->printPolls;
  // Replaces any entry with the same number; an unfinished one was finished just above, so its
  // counters still went up.
  jobs_[print.jobNo] = job;

  print.deck = job.deck;
  // Sequence numbers start at 1 and never repeat, unlike job numbers.
  print.sequence = ++record->receivedPrints;
  if (!config->printOutputFolder.empty()) {
    pictures_.Write(PrintPictures23(config->printOutputFolder, device, print),
                    [record, sequence = print.sequence](const PictureOutcome& outcome) {
                      // Files are matched by sequence number; a print no longer in the kept list
                      // gets none.
                      for (ReceivedPrint23& p : record->prints) {
                        if (p.sequence == sequence) p.files = outcome.files;
                      }
                      if (outcome.written) return;
                      ++record->printOutputFailures;
                      record->lastPrintOutputError = outcome.error;
                    });
  }
  Keep(std::move(print), record);
}

int Printing23::DeckFor(const PrintHeader23& header, const Printer23Config& config,
                        const PrintSizeCheck23* sizeCheck) const {
  // An explicit deck in the header wins, even on a single-deck unit.
  if (header.deck == 1 || header.deck == 2) return header.deck;
  if (!config.dualDeck) return 1;
  // Either deck of the dual unit: the first that can take the job now, as the host's readiness check
  // chose it; failing that, the first one free.
  for (int n = 1; n <= 2; ++n) {
    if (CanTake(n, config, sizeCheck)) return n;
  }
  // When neither deck can take the job, deck 2 is picked only if deck 1 has pending jobs and deck
  // 2 has none; with both busy, for example, the job goes to deck 1.
  return Pending(1) > 0 && Pending(2) == 0 ? 2 : 1;
}

// Free, idle, without an error and able to print the size the host asked about last.
bool Printing23::CanTake(int deck, const Printer23Config& config, const PrintSizeCheck23* sizeCheck) const {
  // Without a size check, the size test is skipped.
  const Deck23& d = config.deck(deck);
  return Pending(deck) == 0 && IsIdle(d.status) && d.status[kErrorByte] == 0 &&
         (sizeCheck == nullptr || CanPrintSize23(d, sizeCheck->first, sizeCheck->second));
}

size_t Printing23::Pending(int deck) const {
  return static_cast<size_t>(std::count_if(jobs_.begin(), jobs_.end(), [deck](const auto& j) {
    return !j.second.finished && j.second.deck == deck;
  }));
}

void Printing23::Finish(Job* job, Printer23Config* config) {
  job->finished = true;
  Deck23& deck = config->deck(job->deck);
  ++deck.totalPrintCount;
  ++deck.totalPrintCount2;
  // The paper count stops at 0 instead of wrapping.
  if (deck.paperRemain > 0) --deck.paperRemain;
}

void Printing23::Settle(uint32_t now, Printer23Config* config) {
  for (auto& [number, job] : jobs_) {
    // Both conditions must hold, and the unsigned difference stays correct when now has wrapped
    // past startedAt. With runMs 0 and pollsNeeded 2, the first two polls answer running and the
    // third answers finished.
    if (!job.finished && now - job.startedAt >= job.runMs && job.polls >= job.pollsNeeded) Finish(&job, config);
  }
}

std::optional<std::array<uint8_t, 4>> Printing23::TakeJobState(uint16_t jobNo, uint32_t now, Printer23Config* config) {
  auto it = jobs_.find(jobNo);
  // An unknown number is no job here, and neither is one removed by Forget.
  if (it == jobs_.end()) return std::nullopt;
  // Settles every job, not only the one asked about.
  Settle(now, config);
  Job& job = it->second;
  if (job.finished) return std::array<uint8_t, 4>{kJobFinished23, 0, 0, 0};
  // Polls are counted only while the job is still running.
  ++job.polls;
  return std::array<uint8_t, 4>{kJobRunning23, 0, 0, 0};
}

// Works on a copy, so the stored configuration keeps the real status and counts.
Printer23Config Printing23::Shown(const Printer23Config& config) const {
  Printer23Config shown = config;
  const int decks = config.dualDeck ? 2 : 1;
  int free = 0;
  for (int n = 1; n <= decks; ++n) {
    Deck23& deck = shown.deck(n);
    const size_t pending = Pending(n);
    if (pending == 0) {
      ++free;
      continue;
    }
    // Only an idle deck is shown as printing; a deck in any other state keeps its status.
    if (IsIdle(deck.status)) deck.status[0] = kPrintingState;
    if (!deck.remainAfterAllJobs) {
      // Unless already set, the count after all jobs is the paper left minus the pending jobs,
      // never below 0. Paper 400 with 3 pending shows 397; paper 2 with 3 pending shows 0.
      deck.remainAfterAllJobs = static_cast<uint16_t>(deck.paperRemain - std::min<size_t>(pending, deck.paperRemain));
    }
  }
  // With every deck of the unit busy, a size-check answer of 0 is shown as 1, busy; any other
  // answer is kept.
  if (free == 0 && shown.printSizeAnswer == 0) shown.printSizeAnswer = kSizeCheckBusy;
  return shown;
}

// A forgotten job no longer counts as pending, so its deck can be shown free.
void Printing23::Forget(uint16_t jobNo) { jobs_.erase(jobNo); }

void Printing23::ForgetAll() { jobs_.clear(); }

void Printing23::Refuse(std::string reason, std::optional<uint16_t> jobNo, const std::string& device,
                        Family23Record* record) {
  Notice("printer " + device + " refused a print" + (jobNo ? " (job " + std::to_string(*jobNo) + ")" : "") + ": " +
         reason);
  ++record->refusedPrints;
  // The refusal list keeps only the newest kKeptRefusals23 entries, while refusedPrints counts
  // every refusal.
  record->refusals.push_back({std::move(reason), jobNo});
  KeepLatest(&record->refusals, kKeptRefusals23);
}

void Printing23::Keep(ReceivedPrint23 print, Family23Record* record) {
  record->prints.push_back(std::move(print));
  KeepLatest(&record->prints, kKeptPrints23);
  uint64_t bytes = 0;
  size_t keep = 0;
  // Sums sizes newest first and stops at the first print that pushes the total over
  // kKeptPrintBytes23, dropping it and every older one. The newest print is always kept, even when
  // it alone exceeds the limit.
  for (auto it = record->prints.rbegin(); it != record->prints.rend(); ++it, ++keep) {
    bytes += SampleBytes(*it);
    if (keep > 0 && bytes > kKeptPrintBytes23) break;
  }
  KeepLatest(&record->prints, keep);
}

}  // namespace qx::sim
