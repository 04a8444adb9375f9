/*
 * Plays a model-16 printer behind a USB function: OnBulkOut takes each host transfer, first moves
 * the print clock on, then splits the bytes into 32-byte commands and data blocks. A data block
 * may span transfers and is gathered in intake_ until whole. Commands go to Serve (queries and
 * print start), whole blocks go to ServeData (settings and image planes). Start turns the three
 * gathered planes into a print record and a job, and Advance retires jobs as their print time
 * passes. Every private helper expects mutex_ to be held already, and any refusal returns false,
 * which ends the current transfer.
 */
#include "sim/model16/family16.h"

#include <algorithm>

#include "sim/notices.h"
#include "sim/png_writer.h"
#include "sim/record_bound.h"

namespace qx::sim {

namespace {

// Added to sheetsLeft in the full build's MQTY reply: 3 sheets are reported as "MQTY53".
constexpr int32_t kSheetsBase = 50;
// The sizes the second build's host reads replies into.
constexpr size_t kShortReplySize = 8;
constexpr size_t kCounterReplySize = 12;
constexpr size_t kFirmwareReplySize = 256;
constexpr int32_t kStatusReady = 0;
constexpr int32_t kStatusPrinting = 1;
// Indexed by a plane's place in its print: planes_ must already hold exactly p planes when
// kPlaneArguments[p] arrives.
const char* const kPlaneArguments[] = {"YPLANE", "MPLANE", "CPLANE"};

}  // namespace

Printer16State Family16::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::vector<ReceivedPrint16> Family16::prints() const {
  // Takes mutex_ through pictures_.CatchUp, the writer whose outcomes are delivered under that
  // lock, rather than through a plain lock_guard.
  const auto lock = pictures_.CatchUp(mutex_);
  return prints_;
}

std::vector<std::string> Family16::refusals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refusals_;
}

uint32_t Family16::unansweredCommands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unanswered_;
}

// A plain search; an argument never asked gives 0.
uint32_t Family16::queries(const std::string& argument) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [name, count] : queries_) {
    if (name == argument) return count;
  }
  return 0;
}

// Runs with mutex_ held, at the start of each transfer, so time only moves on when a host sends
// something. The unsigned subtraction keeps the elapsed time right across a tick wrap. Example
// with print time 5000 and two jobs, the first started at 1000: at now 11000 the first ends at
// 6000, the second is timed from 6000 and also ends, so both retire and the counter rises by two.
void Family16::Advance(uint32_t now) {
  // Stuck buffers freeze every job, so nothing prints and the life counter stays put.
  if (state_.buffersStuck) return;
  while (!jobs_.empty() && now - jobs_.front().startedAt >= state_.printTimeMs) {
    ++state_.lifeCounter;
    // Each print takes a sheet, but the count never goes below zero this way.
    if (state_.sheetsLeft > 0) --state_.sheetsLeft;
    for (ReceivedPrint16& print : prints_) {
      if (print.sequence == jobs_.front().sequence) print.printed = true;
    }
    const uint32_t ended = jobs_.front().startedAt + state_.printTimeMs;
    jobs_.pop_front();
    // The next print begins as this one ends.
    if (!jobs_.empty()) jobs_.front().startedAt = ended;
  }
}

bool Family16::ShowTrouble(Trouble trouble) {
  // Any trouble that is not a status trouble is turned down and the state is left as it was.
  if (trouble != Trouble::kNone && !IsStatusTrouble(trouble)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  trouble_ = trouble;
  return true;
}

void Family16::SetPictureFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.printOutputFolder = folder;
}

int32_t Family16::FreeBuffers() const {
  // Busy trouble reports no free buffer, which also makes Start refuse. Example: 2 buffers with 1
  // job gives 1; the clamp keeps the count at 0 if printBuffers is lowered below the jobs queued.
  if (state_.buffersStuck || trouble_ == Trouble::kBusy) return 0;
  return std::max<int32_t>(0, state_.printBuffers - static_cast<int32_t>(jobs_.size()));
}

bool Family16::Refuse(const std::string& reason) {
  refusals_.push_back(reason);
  // Keeps only the latest kKeptRecordEntries reasons, so a long run stays bounded.
  KeepLatestEntries(&refusals_, kKeptRecordEntries);
  Notice("model 16: " + reason);
  return false;
}

// Counts the query before replying; the second build's kind pads the reply to fixedSize, while the
// full build sends the bare text.
void Family16::Answer(const std::string& argument, const std::string& text, size_t fixedSize,
                      FamilyContext& context) {
  auto it = std::find_if(queries_.begin(), queries_.end(), [&](const auto& q) { return q.first == argument; });
  if (it == queries_.end()) {
    queries_.emplace_back(argument, 1);
  } else {
    ++it->second;
  }
  context.Reply(state_.kind == Printer16Kind::kSecondBuild ? FixedReply16(text, fixedSize) : Reply16(text));
}

// One transfer may hold several commands, a command and part of its block, or only block bytes; a
// returned false drops whatever is left of the transfer.
bool Family16::OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  Advance(context.nowTicks());
  while (!data.empty()) {
    if (intake_) {
      // Takes no more than the block still needs, so the bytes after it are read as the next
      // command.
      const size_t n = std::min<size_t>(data.size(), intake_->expected - intake_->data.size());
      intake_->data.insert(intake_->data.end(), data.begin(), data.begin() + static_cast<ptrdiff_t>(n));
      data = data.subspan(n);
      if (intake_->data.size() < intake_->expected) return true;
      // intake_ is cleared before ServeData, so a refused block leaves no half-done intake behind.
      const Intake done = std::move(*intake_);
      intake_.reset();
      if (!ServeData(done, context)) return false;
      continue;
    }
    const std::optional<Command16> command = DecodeCommand16(data);
    // Bytes that are no command (or fewer than 32) make the whole rest of this transfer count as
    // one unanswered command.
    if (!command) {
      ++unanswered_;
      return true;
    }
    data = data.subspan(kCommandSize16);
    // A length field of zeros means no data, so the command is served at once.
    if (command->dataLength && *command->dataLength > 0) {
      // 1088 + 2560 × 8192 = 20972608 bytes, one tallest plane file; the announced length is
      // checked before any byte is gathered.
      const uint32_t limit = kBmpHeaderSize16 + kPlaneWidth16 * kMaxPlaneHeight16;
      if (*command->dataLength > limit) return Refuse("data block too long for " + command->argument);
      intake_ = Intake{*command, {}, *command->dataLength};
      continue;
    }
    if (!Serve(*command, context)) return false;
  }
  return true;
}

void Family16::OnBulkOutEnded(FamilyContext&) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A data block cut off: the print it belongs to never comes whole.
  if (!intake_) return;
  // The planes already gathered are dropped too, so the next print must start again from YPLANE.
  intake_.reset();
  planes_.clear();
}

bool Family16::Serve(const Command16& c, FamilyContext& context) {
  if (c.name == "INFO" && c.argument == "MEDIA") {
    Answer(c.argument, "MT" + std::to_string(state_.mediaNumber), kShortReplySize, context);
  } else if (c.name == "INFO" && c.argument == "FREE_PBUFFER") {
    Answer(c.argument, "FPB" + std::to_string(FreeBuffers()), kShortReplySize, context);
  } else if (c.name == "INFO" && c.argument == "MQTY") {
    const int32_t base = state_.kind == Printer16Kind::kSecondBuild ? 0 : kSheetsBase;
    Answer(c.argument, "MQTY" + std::to_string(state_.sheetsLeft + base), kCounterReplySize, context);
  } else if (c.name == "INFO" && c.argument == "FVER") {
    Answer(c.argument, state_.firmware, kFirmwareReplySize, context);
  } else if (c.name == "MNT_RD" && c.argument == "COUNTER_LIFE") {
    Answer(c.argument, "CL" + std::to_string(state_.lifeCounter), kCounterReplySize, context);
  } else if (c.name == "STATUS" && c.argument.empty()) {
    // errorStatus, when set, replaces ready (0) or printing (1); a shown trouble then replaces
    // either.
    int32_t status = state_.errorStatus ? *state_.errorStatus : jobs_.empty() ? kStatusReady : kStatusPrinting;
    switch (trouble_) {
      case Trouble::kPaperOut: status = 1100; break;
      case Trouble::kCoverOpen: status = 1000; break;
      case Trouble::kError: status = 1300; break;  // a jam
      case Trouble::kBusy: status = kStatusPrinting; break;
      default: break;
    }
    // Counted under "STATUS", since this command's argument is empty.
    Answer("STATUS", std::to_string(status), kShortReplySize, context);
  } else if (c.name == "CNTRL" && c.argument == "START") {
    return Start(context);
  } else {
    // Known names with other arguments also land here, with no reply.
    ++unanswered_;
  }
  return true;
}

bool Family16::ServeData(const Intake& intake, FamilyContext& /*context*/) {
  const Command16& c = intake.command;
  // The block must be exactly eight decimal digits.
  if ((c.name == "CNTRL" && c.argument == "OVERCOAT") || (c.name == "IMAGE" && c.argument == "MULTICUT")) {
    const std::optional<int32_t> value = DecodeSetting16(intake.data);
    if (!value) return Refuse("setting " + c.argument + " without its eight digits");
    (c.argument == "OVERCOAT" ? state_.overcoat : state_.multiCut) = *value;
    return true;
  }
  if (c.name == "IMAGE") {
    for (size_t p = 0; p < 3; ++p) {
      if (c.argument != kPlaneArguments[p]) continue;
      // A plane out of order clears those gathered, so the host must resend the print from YPLANE.
      if (planes_.size() != p) {
        planes_.clear();
        return Refuse(c.argument + " out of order");
      }
      std::string reason;
      std::optional<Plane16> plane = DecodePlane16(intake.data, &reason);
      if (!plane) {
        planes_.clear();
        return Refuse(reason);
      }
      // Every later plane must match the first plane's height.
      if (p > 0 && plane->height != planes_.front().height) {
        planes_.clear();
        return Refuse("planes of different heights");
      }
      planes_.push_back(std::move(*plane));
      return true;
    }
  }
  // A whole block for any other command is dropped and counted as unanswered.
  ++unanswered_;
  return true;
}

bool Family16::Start(FamilyContext& context) {
  // Both refusals clear the planes, so a refused print must be sent again in full.
  if (planes_.size() != 3) {
    planes_.clear();
    return Refuse("print start without three planes");
  }
  if (FreeBuffers() == 0) {
    planes_.clear();
    return Refuse("print start with no free print buffer");
  }
  ReceivedPrint16 print;
  print.sequence = ++printsTaken_;
  print.overcoat = state_.overcoat.value_or(-1);
  print.multiCut = state_.multiCut.value_or(-1);
  print.planes = std::move(planes_);
  // A moved-from vector is only valid but unspecified, so it is cleared to leave planes_ empty for
  // the next print.
  planes_.clear();
  if (!state_.printOutputFolder.empty()) {
    WritePrintPicture16(pictures_, state_.printOutputFolder, context.identity().serial, print,
                        [this, sequence = print.sequence](const PictureOutcome& outcome) {
                          for (ReceivedPrint16& p : prints_) {
                            if (p.sequence == sequence) p.files = outcome.files;
                          }
                        });
  }
  // A print behind another is timed once it begins.
  jobs_.push_back(Job{print.sequence, jobs_.empty() ? context.nowTicks() : 0});
  prints_.push_back(std::move(print));
  // Drops the oldest records past kKeptPrintRecords; printsTaken_ keeps counting.
  KeepLatestEntries(&prints_, kKeptPrintRecords);
  return true;
}

FunctionSpec MakeFunctionSpec16(const std::shared_ptr<Family16>& family) {
  FunctionSpec spec;
  spec.vendorId = kVendorId16;
  spec.productId = kProductId16;
  spec.deviceId = "MFG:QX;MODEL:QX1600DW;";
  spec.family = family;
  return spec;
}

std::vector<uint8_t> PrintPictureRgb16(const ReceivedPrint16& print) {
  std::vector<uint8_t> rgb;
  // Empty when there are not three planes, or when any plane's height or sample count differs.
  if (print.planes.size() != 3) return rgb;
  const uint32_t height = print.planes[0].height;
  for (const Plane16& plane : print.planes) {
    if (plane.height != height || plane.samples.size() != static_cast<size_t>(kPlaneWidth16) * height) return rgb;
  }
  rgb.reserve(static_cast<size_t>(kPlaneWidth16) * height * 3);
  // The planes' first row is the print's bottom row.
  for (uint32_t y = 0; y < height; ++y) {
    // Example with height 3: y = 0 reads sent row 2, so the picture's top row is the last row
    // sent.
    const size_t row = static_cast<size_t>(height - 1 - y) * kPlaneWidth16;
    for (uint32_t x = 0; x < kPlaneWidth16; ++x) {
      // Red comes from the third plane, green from the second, blue from the first.
      rgb.push_back(print.planes[2].samples[row + x]);
      rgb.push_back(print.planes[1].samples[row + x]);
      rgb.push_back(print.planes[0].samples[row + x]);
    }
  }
  return rgb;
}

void WritePrintPicture16(PictureWriter& writer, const std::string& folder, const std::string& device,
                         const ReceivedPrint16& print, PictureWriter::Done done) {
  std::vector<uint8_t> rgb = PrintPictureRgb16(print);
  // done is never called here, so the print's files list stays empty.
  if (rgb.empty()) {
    Notice("model 16: picture not written: no planes to draw");
    return;
  }
  const std::string stem = PictureFileStem(device) + "_print" + std::to_string(print.sequence);
  writer.Write({folder, stem, {kPlaneWidth16, print.planes[0].height, PngColour::kRgb, std::move(rgb)}, std::nullopt,
                "model 16"},
               std::move(done));
}

}  // namespace qx::sim
