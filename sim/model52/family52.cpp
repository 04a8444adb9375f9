/*
 * Simulates a model 52 printer. OnBulkOut takes mutex_ and lets TakeBinaryTransfer feed the print
 * intake or decode a command for Serve, and Complete receives each whole print. Images are
 * composed onto sheets. Held images wait in held_ as indexes into record_.prints. PrintSheet lays
 * them, plus any unheld last image, onto one white sheet sized by the last image's settings, then
 * writes the sheet as a picture. TrimRecord bounds the record only while nothing is held, because
 * trimming would shift those indexes.
 */
#include "sim/model52/family52.h"

#include <algorithm>

#include "sim/binary/binary_command.h"
#include "sim/binary/binary_family.h"
#include "sim/record_bound.h"

namespace qx::sim {

namespace {

constexpr uint8_t kMark = kBinaryReplyMark;
constexpr uint8_t kWhite = 0xFF;
// This is the status byte of a memory-read reply when the block has a fault.
constexpr uint8_t kMemoryRefused = 1;
// The firmware items, in the order of Printer52State::versions.
constexpr uint8_t kVersionItems[] = {0x0C, 0x0D, 0x0E, 0x0F, 0x13, 0x0B};

}  // namespace

Printer52State Family52::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

bool Family52::ShowTrouble(Trouble trouble) {
  if (trouble != Trouble::kNone && !IsStatusTrouble(trouble)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  trouble_ = trouble;
  return true;
}

void Family52::SetPictureFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.printOutputFolder = folder;
}

Record52 Family52::record() const {
  const auto lock = pictures_.CatchUp(mutex_);
  return record_;
}

// A code's place in kVersionItems picks its versions entry, so 0x0F, at index 3, gives
// versions[3]. The final resize fixes every value to ItemLength52 and leaves unknown codes empty.
std::vector<uint8_t> Family52::ItemValue(uint8_t code) const {
  std::vector<uint8_t> v;
  switch (code) {
    case 0x2A:
      v = {0x00, state_.mediaType, state_.mediaCode, 0, 0, 0};
      PutWord(v, state_.restSheet);
      break;
    case 0x16: {
      uint16_t error = state_.errorNumber;
      // A shown trouble replaces the stored errorNumber, and only one trouble is held at a time.
      if (trouble_ == Trouble::kPaperOut) error = 0x2200;
      if (trouble_ == Trouble::kCoverOpen) error = 0x2900;
      if (trouble_ == Trouble::kError) error = 0x4091;  // a jam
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
    case 0x28: PutWord(v, state_.nextJobNo); break;
    case 0x2B: PutWord(v, state_.inkSkip); break;
    default: {
      const auto* item = std::find(std::begin(kVersionItems), std::end(kVersionItems), code);
      if (item != std::end(kVersionItems)) PutText(v, state_.versions[item - std::begin(kVersionItems)], 8);
      break;
    }
  }
  v.resize(ItemLength52(code).value_or(0), 0);
  return v;
}

// An unknown job answers zeros and a held job answers heldState. Otherwise each poll takes the
// next printingStates entry and then the end state. With printingStates {32, 32}, the polls read
// 32, 32, then endState, 0, endError. polls stops growing once the list is used up.
std::vector<uint8_t> Family52::JobState(uint16_t jobNo) {
  auto job = jobs_.find(jobNo);
  if (job == jobs_.end()) return {0, 0, 0, 0};
  if (job->second.held) return {state_.heldState, 0, 0, 0};
  if (job->second.polls < state_.printingStates.size()) return {state_.printingStates[job->second.polls++], 0, 0, 0};
  std::vector<uint8_t> v = {state_.endState, 0};
  PutWord(v, state_.endError);
  return v;
}

std::vector<uint8_t> Family52::ReadMemory(const AddressBlock52& block) {
  // A faulty block reads nothing, but its reply still carries the status and the echoed bytes.
  if (block.fault != AddressFault52::kNone) return {};
  return memory_.Read(state_, block.area, block.address, block.length);
}

void Family52::Serve(const Command52& command, FamilyContext& context) {
  std::vector<uint8_t> reply;
  switch (command.kind) {
    case Command52Kind::ItemQuery:
      reply = {kMark, 0x47, 0x44, 0x30};
      for (uint8_t code : command.bytes) {
        const std::vector<uint8_t> value = ItemValue(code);
        reply.insert(reply.end(), value.begin(), value.end());
      }
      break;
    case Command52Kind::JobStatus: {
      reply = {kMark, 0x47, 0x44, 0x31};
      const std::vector<uint8_t> job = JobState(command.value);
      reply.insert(reply.end(), job.begin(), job.end());
      break;
    }
    case Command52Kind::MemoryStatus: {
      record_.memoryChecks.push_back(command.bytes);
      KeepLatestEntries(&record_.memoryChecks, kKeptRecordEntries);
      const auto answer = AnswerInTurn(state_.memoryAnswers, memoryAnswer_, std::pair<uint8_t, uint8_t>{0, 0});
      reply = {kMark, 0x47, 0x44, 0x33, answer.first, answer.second};
      break;
    }
    case Command52Kind::MemoryRead: {
      record_.memoryAccesses.push_back({false, command.block, {}});
      KeepLatestEntries(&record_.memoryAccesses, kKeptRecordEntries);
      const bool good = command.block.fault == AddressFault52::kNone;
      // The status and the block's numbers as they came; the data only when the block passed.
      reply = {kMark, 0x61, 0x36, 0x36, command.bytes[0], good ? uint8_t{0} : kMemoryRefused};
      reply.insert(reply.end(), command.bytes.begin() + 2, command.bytes.end());
      // The data follows the echoed block bytes and is empty when the block was refused.
      const std::vector<uint8_t> data = ReadMemory(command.block);
      reply.insert(reply.end(), data.begin(), data.end());
      break;
    }
    case Command52Kind::MemoryWrite:
      // Every write is recorded, even a refused one. Memory changes only when the block passed,
      // and no reply is sent.
      record_.memoryAccesses.push_back({true, command.block, command.bytes});
      KeepLatestEntries(&record_.memoryAccesses, kKeptRecordEntries);
      if (command.block.fault == AddressFault52::kNone) {
        memory_.Write(state_, command.block.area, command.block.address, command.bytes);
      }
      break;
    case Command52Kind::PrintOut:
      record_.printOuts.push_back(static_cast<uint8_t>(command.value));
      KeepLatestEntries(&record_.printOuts, kKeptRecordEntries);
      // Value 1 puts only the held images on a sheet, because there is no last image. Other values
      // are only recorded.
      if (command.value == 1) PrintSheet(std::nullopt, context);
      // PrintSheet has emptied held_, so the trim can take effect here.
      TrimRecord();
      break;
    case Command52Kind::InkSkip: ++record_.inkSkips; break;
    case Command52Kind::Cancel:
      ++record_.cancels;
      jobs_.clear();
      break;
  }
  if (!reply.empty()) context.Reply(reply);
}

void Family52::Complete(Print52 print, FamilyContext& context) {
  Printed52 printed;
  printed.jobNo = state_.nextJobNo++;
  const bool held = print.held;
  printed.print = std::move(print);
  jobs_[printed.jobNo] = Job{held, 0};
  record_.prints.push_back(std::move(printed));
  if (held) {
    // This index into record_.prints stays valid because TrimRecord does nothing while held_ is
    // non-empty.
    held_.push_back(record_.prints.size() - 1);
  } else {
    // An unheld print goes out on one sheet after all the images held before it.
    PrintSheet(record_.prints.size() - 1, context);
  }
  TrimRecord();
}

void Family52::TrimRecord() {
  // The held images are found by their place in the record.
  if (!held_.empty()) return;
  // After sheets are dropped from the front, each print's sheet index moves down by the number
  // dropped, and prints whose sheet is gone get -1. With 5 sheets cut to 3, sheet 4 becomes 2 and
  // sheet 1 becomes -1.
  KeepLatestEntries(&record_.prints, kKeptPrintRecords);
  KeepLatestEntries(&record_.pictureErrors, kKeptRecordEntries);
  const size_t sheets = record_.sheets.size();
  KeepLatestEntries(&record_.sheets, kKeptPrintRecords);
  const int dropped = static_cast<int>(sheets - record_.sheets.size());
  for (Printed52& printed : record_.prints) {
    if (printed.sheet >= 0) printed.sheet = printed.sheet >= dropped ? printed.sheet - dropped : -1;
  }
}

void Family52::PrintSheet(std::optional<size_t> last, FamilyContext& context) {
  // held_ is copied and then cleared, so the held images come first in their order and the last
  // image comes at the end.
  std::vector<size_t> images = held_;
  if (last) images.push_back(*last);
  held_.clear();
  if (images.empty()) return;
  Sheet52 sheet;
  // byPrintOut is true when no last image was given, which happens only for a PrintOut command.
  sheet.byPrintOut = !last;
  const std::vector<uint8_t>& settings = record_.prints[images.back()].print.settings;
  sheet.width = BigWord(settings, kSheetSizeAt52);
  sheet.height = BigWord(settings, kSheetSizeAt52 + 2);
  // The product is taken in 64 bits so a large size cannot overflow before the compare. A sheet
  // over the limit is still recorded and its images are marked printed, but it gets no pixels and
  // no picture.
  const bool compose = uint64_t{sheet.width} * sheet.height <= kMaxSheetPixels52;
  if (compose) {
    // The sheet uses 3 bytes per pixel and starts all white.
    sheet.pixels.assign(size_t{sheet.width} * sheet.height * 3, kWhite);
  } else {
    record_.pictureErrors.push_back("a sheet of " + std::to_string(sheet.width) + " x " + std::to_string(sheet.height) +
                                    " is too large to compose");
  }
  // This is the place the sheet will take when it is pushed at the end.
  const int sheetIndex = static_cast<int>(record_.sheets.size());
  for (size_t index : images) {
    Printed52& printed = record_.prints[index];
    const Print52& image = printed.print;
    sheet.images.push_back({printed.jobNo, image.left, image.top, image.width, image.height});
    printed.printed = true;
    printed.sheet = sheetIndex;
    // The job restarts as unheld with polls 0, so JobStatus steps through printingStates again.
    jobs_[printed.jobNo] = Job{false, 0};
    if (!compose || image.left >= sheet.width) continue;
    // What lies beyond the sheet's edges is cut off.
    const size_t run = size_t{std::min(image.width, sheet.width - image.left)} * 3;
    for (uint32_t row = 0; row < image.height && image.top + row < sheet.height; ++row) {
      // The source row starts at the full image width, so clipping changes only how much of each
      // row is copied.
      const auto from = image.pixels.begin() + static_cast<std::ptrdiff_t>(size_t{row} * image.width * 3);
      std::copy_n(
          from, run,
          sheet.pixels.begin() + static_cast<std::ptrdiff_t>((size_t{image.top + row} * sheet.width + image.left) * 3));
    }
  }
  if (compose) {
    // A sheet is known by its last image, which lies on no other.
    const auto files = [this, lastJob = sheet.images.back().jobNo](const std::vector<std::string>& paths) {
      // The sheet is looked up when the paths arrive, because it is pushed only after this call
      // and may have moved by then.
      const auto it = std::find_if(record_.sheets.begin(), record_.sheets.end(),
                                   [&](const Sheet52& s) { return s.images.back().jobNo == lastJob; });
      if (it != record_.sheets.end()) it->files = paths;
    };
    WriteBinaryPicture(pictures_, state_.printOutputFolder, context, sheet.width, sheet.height, sheet.pixels, files,
                       &record_.pictureErrors);
  }
  // A sheet is pushed even when it was not composed, which keeps the sheet indexes set above
  // correct.
  record_.sheets.push_back(std::move(sheet));
}

void Family52::OnBulkOutEnded(FamilyContext&) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Pixels cut off: the print never comes whole.
  if (intake_.TakesData()) intake_.Reset();
}

bool Family52::OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  TakeBinaryTransfer(
      intake_, data, record_.refusedPrints, record_.unanswered, DecodeCommand52,
      [&](const Command52& command) { Serve(command, context); },
      [&](Print52 print) { Complete(std::move(print), context); });
  return true;
}

FunctionSpec MakeFunctionSpec52(const std::shared_ptr<Family52>& family) {
  FunctionSpec spec;
  spec.productId = kProductId52;
  spec.deviceId = kDeviceId52;
  spec.family = family;
  return spec;
}

}  // namespace qx::sim
