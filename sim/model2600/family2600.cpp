/*
 * Simulates a model 2600 printer on a bulk-out endpoint. OnBulkOut takes mutex_ and passes each
 * transfer to TakeBinaryTransfer, which either feeds the print intake or decodes a command for
 * Serve, and calls Complete once a whole print has arrived. Serve builds each reply from state_
 * and the jobs_ map and records what it saw in record_. Complete numbers the print, registers its
 * job and writes its picture unless the print is held; a held print waits for a header block with
 * flag 1. The private methods run only under the lock their public caller took.
 */
#include "sim/model2600/family2600.h"

#include <algorithm>

#include "sim/binary/binary_command.h"
#include "sim/binary/binary_family.h"
#include "sim/record_bound.h"

namespace qx::sim {

namespace {

constexpr uint8_t kMark = kBinaryReplyMark;
const std::vector<uint8_t> kDone = {kMark, 'D', 'O', 'N', 'E', 0x00};

}  // namespace

Printer2600State Family2600::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

bool Family2600::ShowTrouble(Trouble trouble) {
  // Only kNone or a status trouble is accepted. Any other trouble returns false and leaves
  // trouble_ unchanged.
  if (trouble != Trouble::kNone && !IsStatusTrouble(trouble)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  trouble_ = trouble;
  return true;
}

void Family2600::SetPictureFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.printOutputFolder = folder;
}

Record2600 Family2600::record() const {
  // CatchUp hands back a lock over mutex_, and the copy is made under it, so the record comes with
  // the pictures written so far, as the header promises.
  const auto lock = pictures_.CatchUp(mutex_);
  return record_;
}

// Each case appends its raw value, and the resize at the end fixes it to the item's length. For
// example, 0x2A builds 6 bytes plus two words, giving 10, and 0x17 gives 9 detail bytes plus state
// and detail, giving 11. The method is not const because item 0x1E counts down asleepLeft_.
std::vector<uint8_t> Family2600::ItemValue(uint8_t code) {
  std::vector<uint8_t> v;
  switch (code) {
    case 0x06: PutText(v, state_.serial, 8); break;
    case 0x2A:
      v = {0x00, state_.mediaType, state_.mediaCode, 0, 0, 0};
      PutWord(v, state_.restSheet);
      PutWord(v, 0);
      break;
    case 0x34: PutWord(v, state_.restPaper); break;
    case 0x16: {
      uint16_t error = state_.errorCode;
      // A shown trouble replaces the stored errorCode. Only one trouble is held at a time, so at
      // most one of these applies.
      if (trouble_ == Trouble::kPaperOut) error = 1002;
      if (trouble_ == Trouble::kCoverOpen) error = 1013;
      if (trouble_ == Trouble::kError) error = 1003;  // a jam
      PutWord(v, error);
      break;
    }
    case 0x17:
      v.assign(state_.errorDetail.begin(), state_.errorDetail.end());
      // Busy: a state the printer leaves by itself.
      v.push_back(trouble_ == Trouble::kBusy ? 0x80 : state_.state);
      v.push_back(trouble_ == Trouble::kBusy ? 0x00 : state_.detail);
      break;
    case 0x1F: v.push_back(state_.warning); break;
    case 0x97: PutWord(v, state_.nextJobNo); break;
    case 0x45: PutLong(v, state_.totalPrintCount); break;
    case 0x3F: PutLong(v, state_.totalPrintCount2); break;
    case 0x0C: PutText(v, state_.versions[0], 8); break;
    case 0x0E: PutText(v, state_.versions[1], 8); break;
    case 0x0D: PutText(v, state_.versions[2], 8); break;
    case 0x83: v = {0x00, state_.serialReporting}; break;
    case 0x85: PutWord(v, state_.sleep); break;
    case 0x1A: v.push_back(state_.menuShown ? 1 : 0); break;
    case 0x1E:
      // The printer answers asleep while asleepLeft_ is above zero, using up one on each poll.
      // After a WakeUp with asleepPolls 3, three polls answer 1 and the fourth answers 0.
      v.push_back(asleepLeft_ > 0 ? 1 : 0);
      if (asleepLeft_ > 0) --asleepLeft_;
      break;
    default: break;
  }
  // Values shorter than the item's length are padded with zeros and longer ones are cut. A code
  // with no length gives an empty value, but the decoder already refuses such codes.
  v.resize(ItemLength2600(code).value_or(0), 0);
  return v;
}

void Family2600::Serve(const Command2600& command, FamilyContext& context) {
  std::vector<uint8_t> reply;
  switch (command.kind) {
    case Command2600Kind::ItemQuery:
      // The reply opens with the reply mark and then the query's own three command bytes, followed
      // by the values in the order the codes were asked.
      reply = {kMark, 0x47, 0x44, 0x30};
      for (uint8_t code : command.items) {
        const std::vector<uint8_t> value = ItemValue(code);
        reply.insert(reply.end(), value.begin(), value.end());
      }
      break;
    case Command2600Kind::JobStatus: {
      reply = {kMark, 0x47, 0x44, 0x31};
      // An unknown job answers four zeros. A held job answers 80 without counting down. Otherwise
      // the job answers 32 while polls are left and then endState, 0 and endError. With
      // printingPolls 2 the polls read 32, 32, then the end state.
      auto job = jobs_.find(command.value);
      if (job == jobs_.end()) {
        reply.insert(reply.end(), {0, 0, 0, 0});
      } else if (job->second.held || job->second.pollsLeft > 0) {
        if (!job->second.held) --job->second.pollsLeft;
        reply.insert(reply.end(), {static_cast<uint8_t>(job->second.held ? 80 : 32), 0, 0, 0});
      } else {
        reply.push_back(state_.endState);
        reply.push_back(0);
        PutWord(reply, state_.endError);
      }
      break;
    }
    case Command2600Kind::MemoryStatus: {
      record_.memoryChecks.push_back(command.items);
      KeepLatestEntries(&record_.memoryChecks, kKeptRecordEntries);
      // memoryAnswer_ steps through state_.memoryAnswers; per the state's comment, the last answer
      // keeps repeating. The pair {0, 0} is the default passed in.
      const auto answer = AnswerInTurn(state_.memoryAnswers, memoryAnswer_, std::pair<uint8_t, uint8_t>{0, 0});
      reply = {kMark, 0x47, 0x44, 0x33, answer.first, answer.second};
      break;
    }
    case Command2600Kind::ErrorHistory:
      reply = {kMark, 0x47, 0x48, 0x31};
      reply.insert(reply.end(), state_.history.begin(), state_.history.end());
      // The history part always has exactly kErrorHistorySize2600 bytes: a longer history is cut
      // and a shorter one is zero-padded.
      reply.resize(4 + kErrorHistorySize2600, 0);
      break;
    case Command2600Kind::SetSerial:
      state_.serialReporting = static_cast<uint8_t>(command.value);
      reply = kDone;
      break;
    // SetSleep sends no reply, unlike SetSerial and SetMaintenance, which answer with kDone.
    case Command2600Kind::SetSleep: state_.sleep = command.value; break;
    case Command2600Kind::SetMaintenance:
      state_.maintenance = command.value == 1;
      ++record_.maintenanceSwitches;
      reply = kDone;
      break;
    case Command2600Kind::WakeUp:
      ++record_.wakeUps;
      // WakeUp restarts the asleep countdown that item 0x1E reads.
      asleepLeft_ = state_.asleepPolls;
      break;
    case Command2600Kind::Cancel:
      ++record_.cancels;
      // Every job is forgotten, so later polls for them answer zeros. Held prints stay unprinted
      // in record_.prints.
      jobs_.clear();
      break;
    case Command2600Kind::HeaderBlock: {
      // Not after a settings block: print (1) or keep (0) the held image.
      const uint8_t flag = command.items[13];
      record_.fixFlags.push_back(flag);
      KeepLatestEntries(&record_.fixFlags, kKeptRecordEntries);
      // Flag 1 prints every held print in record order. Each one gets a fresh job with
      // printingPolls and has its picture written. Any other flag is only recorded.
      if (flag == 1) {
        for (Printed2600& p : record_.prints) {
          if (p.printed) continue;
          p.printed = true;
          jobs_[p.jobNo] = Job{state_.printingPolls, false};
          WritePictures(p, context);
        }
      }
      break;
    }
    case Command2600Kind::SettingsBlock: break;  // the intake has it
  }
  // Commands that set no reply (SetSleep, WakeUp, Cancel and both blocks) send nothing back.
  if (!reply.empty()) context.Reply(reply);
}

void Family2600::Complete(Print2600 print, FamilyContext& context) {
  Printed2600 printed;
  printed.jobNo = state_.nextJobNo++;
  printed.printed = !print.held;
  printed.print = std::move(print);
  // A held print's job answers 80 until a flag-1 header block prints it.
  jobs_[printed.jobNo] = Job{state_.printingPolls, !printed.printed};
  if (printed.printed) WritePictures(printed, context);
  record_.prints.push_back(std::move(printed));
  // A held image stays until it is printed out.
  auto& prints = record_.prints;
  // While the list is longer than kKeptPrintRecords, the oldest printed entries are erased and
  // held ones are skipped, so held prints can keep the list over the limit. With limit 2, the list
  // [held, printed, printed, printed] becomes [held, printed].
  for (auto it = prints.begin(); prints.size() > kKeptPrintRecords && it != prints.end();) {
    it = it->printed ? prints.erase(it) : it + 1;
  }
}

void Family2600::WritePictures(const Printed2600& printed, const FamilyContext& context) {
  // The callback finds the entry by jobNo instead of holding a reference, because record_.prints
  // may reallocate or be trimmed before the paths arrive. If no matching entry is left, the paths
  // are dropped.
  const auto files = [this, jobNo = printed.jobNo](const std::vector<std::string>& paths) {
    const auto it = std::find_if(record_.prints.begin(), record_.prints.end(), [&](const Printed2600& p) {
      return p.jobNo == jobNo && p.printed && p.files.empty();
    });
    if (it != record_.prints.end()) it->files = paths;
  };
  WriteBinaryPicture(pictures_, state_.printOutputFolder, context, printed.print.width, printed.print.height,
                     printed.print.pixels, files, &record_.pictureErrors);
}

void Family2600::OnBulkOutEnded(FamilyContext&) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Pixels cut off: the print never comes whole.
  if (intake_.TakesData()) intake_.Reset();
}

bool Family2600::OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Prints the intake refuses and commands that decode to nothing are only counted, in
  // refusedPrints and unanswered.
  TakeBinaryTransfer(
      intake_, data, record_.refusedPrints, record_.unanswered, DecodeCommand2600,
      [&](const Command2600& command) { Serve(command, context); },
      [&](Print2600 print) { Complete(std::move(print), context); });
  return true;
}

// The spec ties the product id and device id to the shared family.
FunctionSpec MakeFunctionSpec2600(const std::shared_ptr<Family2600>& family) {
  FunctionSpec spec;
  spec.productId = kProductId2600;
  spec.deviceId = kDeviceId2600;
  spec.family = family;
  return spec;
}

}  // namespace qx::sim
