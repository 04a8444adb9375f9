/*
 * Emulates a printer of the oldest family over bulk endpoints. Writes are 64-byte command blocks
 * (or one 128-byte sharpness block) unless a command has announced data, in which case expect_ and
 * expectBytes_ route the following writes to TakeData until the padded length arrives. Plane
 * commands fill page_; a 'P' command marks held planes printed, starts a timed print whose stages
 * CurrentStatus reports, and FinishPage stores a whole page and may queue a PNG. Each public entry
 * takes mutex_, and the private helpers assume it is held.
 */
#include "sim/oldest/family_oldest.h"

#include <algorithm>
#include <iterator>

#include "sim/command_bytes.h"
#include "sim/png_writer.h"

namespace qx::sim {

namespace {

constexpr uint8_t kLead = 0xE4;
constexpr size_t kBlock = 64;
constexpr size_t kSharpnessBlock = 128;
constexpr size_t kTables = 3 * 256;
constexpr int32_t kLongPage = 3134;
constexpr char kStages[] = {'0', 'Y', 'M', 'C', 'P', '1'};
constexpr int32_t kStageCount = 6;
constexpr uint8_t kBusyGroup = 3;

// Rounds up to a whole number of 64-byte blocks, e.g. 90 becomes 128 and 0 stays 0.
size_t Padded(size_t n) { return (n + kBlock - 1) / kBlock * kBlock; }
// Reads a big-endian value from at[i] and at[i+1], so the caller must keep i + 1 in range.
uint16_t BE16(std::span<const uint8_t> at, size_t i) { return static_cast<uint16_t>(at[i] << 8 | at[i + 1]); }

// Writes the lowest six decimal digits as three packed BCD bytes, most significant first: 1234567
// keeps 234567 and writes 0x23 0x45 0x67.
void PutBcd(std::vector<uint8_t>& out, size_t at, int32_t value) {
  value %= 1000000;
  for (int i = 2; i >= 0; --i) {
    const int two = value % 100;
    value /= 100;
    out[at + i] = static_cast<uint8_t>((two / 10) << 4 | (two % 10));
  }
}

// Zero-filled reply holding the lead byte, 'r', the read number and the length at byte 4; byte 3
// stays zero and the caller fills the rest.
std::vector<uint8_t> InfoReply(uint8_t n, uint8_t length, size_t total) {
  std::vector<uint8_t> reply(total, 0);
  reply[0] = kLead;
  reply[1] = 'r';
  reply[2] = n;
  reply[4] = length;
  return reply;
}

// Drops the oldest entry once the list is full, so it never grows past kKeptOldest.
template <class T>
void Keep(std::vector<T>& list, T item) {
  if (list.size() >= kKeptOldest) list.erase(list.begin());
  list.push_back(std::move(item));
}

}  // namespace

FamilyOldest::FamilyOldest(int16_t printerID) { state_.printerID = printerID; }

std::string FamilyOldest::ModelDeviceIdText() const {
  static constexpr const char* kModelTexts[] = {"MDL:QX6300D;", "MDL:QX330DU;", "MDL:QX400D;",
                                                "MDL:QX470D;",  "MDL:QX1460D;", "MDL:QX400DID;"};
  std::lock_guard<std::mutex> lock(mutex_);
  const int16_t id = state_.printerID;
  // Only ids 1 to 6 have a model text; any other id gives an empty string.
  if (id < 1 || id > static_cast<int16_t>(std::size(kModelTexts))) return {};
  return std::string(kModelTexts[id - 1]) + "CLS:PRINTER;";
}

// Eight bytes: lead, 'r', group, a zero, length 3, then kind, code and sub.
std::vector<uint8_t> FamilyOldest::StatusReply(const OldestStatus& s) {
  return {kLead, 'r', s.group, 0x00, 0x03, s.kind, s.code, s.sub};
}

void FamilyOldest::SetStatus(const OldestStatus& status) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.status = status;
}

void FamilyOldest::SetFlapping(const OldestStatus& other, uint32_t reads) {
  std::lock_guard<std::mutex> lock(mutex_);
  flapOther_ = other;
  flapReads_ = reads;
}

void FamilyOldest::SetPictureFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.printOutputFolder = folder;
}

OldestPrinterState FamilyOldest::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::vector<OldestPage> FamilyOldest::pages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return done_;
}

std::vector<std::string> FamilyOldest::pictures() const {
  // pictures_ is filled by the writer's completion callback, so the lock comes from
  // writer_.CatchUp rather than a plain lock_guard.
  const auto lock = writer_.CatchUp(mutex_);
  return pictures_;
}

uint32_t FamilyOldest::refused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refused_;
}

bool FamilyOldest::printing() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return printing_;
}

// Caller holds mutex_. Every sheet passes through six stages of stageMs each (at least 1, which
// avoids a division by zero). With stageMs 100 and two sheets, a read 450 ticks in shows stage 4
// ('P'); at 1200 the stage is 12, printing ends and totalCount grows by 2 if the page was whole.
// The count is only added on the first status read after the last stage.
OldestStatus FamilyOldest::CurrentStatus(uint32_t now) {
  OldestStatus shown = state_.status;
  if (printing_) {
    const uint32_t stage = (now - printStart_) / std::max<uint32_t>(state_.stageMs, 1);
    if (stage >= static_cast<uint32_t>(kStageCount * printSheets_)) {
      printing_ = false;
      state_.totalCount += pageDone_ ? printSheets_ : 0;
    } else {
      shown = {kBusyGroup, 0, 'P', static_cast<uint8_t>(kStages[stage % kStageCount])};
    }
  }
  // A set trouble overrides the printing stages.
  switch (trouble_) {
    case Trouble::kPaperOut:  // a paper fault
      shown = {kBusyGroup, 2, 0x92, 2};
      break;
    case Trouble::kCoverOpen:
      shown = {kBusyGroup, 2, 0x95, 1};
      break;
    case Trouble::kError:  // a jam
      shown = {kBusyGroup, 2, 0x90, 0};
      break;
    case Trouble::kBusy:  // a sheet in its first stage
      shown = {kBusyGroup, 0, 'P', '1'};
      break;
    default:
      break;
  }
  // With reads 4, successive reads leave 3, 2, 1, 0 and return other, shown, other, shown; an odd
  // count starts with shown.
  if (flapReads_ > 0) {
    --flapReads_;
    if (flapReads_ % 2 == 1) return flapOther_;
  }
  return shown;
}

bool FamilyOldest::ShowTrouble(Trouble trouble) {
  // Only kNone or a status trouble is accepted; anything else returns false and changes nothing.
  if (trouble != Trouble::kNone && !IsStatusTrouble(trouble)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  trouble_ = trouble;
  return true;
}

void FamilyOldest::OnBulkInRead(uint32_t, FamilyContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A fresh status is sent only when no earlier reply is still queued.
  if (context.pendingBytes() == 0) context.Reply(StatusReply(CurrentStatus(context.nowTicks())));
}

bool FamilyOldest::OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // While data is expected, every write goes to TakeData whatever its first byte.
  if (expect_ != Expect::Command) {
    TakeData(data);
    return true;
  }
  const bool sharpness = data.size() == kSharpnessBlock && data[0] == kEsc && data[1] == 'c' && data[2] == 5;
  // The size test comes first, so an empty or short write is refused before any byte is read.
  if ((data.size() != kBlock && !sharpness) || data[0] != kEsc || !ServeCommand(data, context)) ++refused_;
  return true;
}

void FamilyOldest::OnBulkOutEnded(FamilyContext&) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A data block cut off: the page it belongs to never comes whole.
  if (expect_ == Expect::Command) return;
  // Back to commands, dropping the partial data, page and plane flags.
  expect_ = Expect::Command;
  data_.clear();
  page_ = {};
  planeTaken_ = planePrinted_ = {};
}

void FamilyOldest::TakeData(std::span<const uint8_t> data) {
  // Each data write must be whole 64-byte blocks and must not overrun the padded length; otherwise
  // the whole transfer is dropped as one refusal.
  if (data.size() % kBlock != 0 || data_.size() + data.size() > Padded(expectBytes_)) {
    ++refused_;
    expect_ = Expect::Command;
    data_.clear();
    return;
  }
  data_.insert(data_.end(), data.begin(), data.end());
  if (data_.size() < Padded(expectBytes_)) return;
  // Strips the block padding: an image of 3 × 10 × 3 = 90 bytes arrives as 128 and is cut back to
  // 90.
  data_.resize(expectBytes_);
  switch (expect_) {
    case Expect::Page:
      // Only a block led by 0x21 with the flag bits set updates the warning level (low nibble of
      // byte 44) or the copy count (byte 26).
      if (data_[0] == 0x21 && (data_[7] & 0x08) != 0 && (data_[44] & 0x80) != 0) state_.warningLevel = data_[44] & 0x0F;
      if (data_[0] == 0x21 && (data_[5] & 0x20) != 0) copies_ = data_[26];
      Keep(state_.pages, data_);
      break;
    case Expect::Number:
      // Only the first number.size() bytes of the block are kept.
      std::copy_n(data_.begin(), state_.number.size(), state_.number.begin());
      break;
    case Expect::Tables:
      Keep(state_.pages, data_);
      break;
    case Expect::Plane:
      // A plane refused on printer 5 is still consumed here but thrown away.
      if (planeIndex_ < 0) break;
      page_.planes[planeIndex_] = data_;
      planeTaken_[planeIndex_] = true;
      break;
    case Expect::Image:
      Keep(state_.images, data_);
      break;
    case Expect::Command:
      break;
  }
  expect_ = Expect::Command;
  data_.clear();
}

// A false result makes OnBulkOut count a refusal. The expect lambda returns true so it can end a
// chain of checks, as with 'E'.
bool FamilyOldest::ServeCommand(std::span<const uint8_t> b, FamilyContext& context) {
  auto expect = [&](Expect what, size_t bytes) {
    expect_ = what;
    expectBytes_ = bytes;
    data_.clear();
    return true;
  };
  // b[1] picks the command; 'Z' falls through to the second switch on b[2].
  switch (b[1]) {
    case 'P':
      PrintOut(context);
      return true;
    case 'W':
      return expect(Expect::Page, kBlock);
    case 'G':
      return expect(Expect::Tables, kTables);
    case 'N':
      copies_ = b[2];
      return true;
    case 'Y':
      Keep(state_.pages, std::vector<uint8_t>(b.begin(), b.end()));
      return true;
    case 'c':
      Keep(state_.pages, std::vector<uint8_t>(b.begin(), b.end()));
      // A 64-byte 'c' block is still recorded but counted as refused.
      return b.size() == kSharpnessBlock;
    case 'r':
      ServeRead(b[2], context);
      return true;
    case 'V':
      if (b[2] != '$') return false;
      {
        std::vector<uint8_t> media(48, 0);
        media[0] = '$';
        media[1] = '.';
        media[13] = state_.mediaIc;
        context.Reply(media);
      }
      return true;
    case 'E':
      // Accepted only with 'S', 0x10 and a length byte equal to the number's size; then one
      // 64-byte block is expected.
      return b[2] == 'S' && b[3] == 0x10 && b[5] == state_.number.size() && expect(Expect::Number, kBlock);
    case 'F':
      if (b[2] != 'C') return false;
      Keep(state_.pages, std::vector<uint8_t>(b.begin(), b.end()));
      return true;
    case 'Z':
      break;
    default:
      return false;
  }
  switch (b[2]) {
    case 'C':
      page_ = {};
      planeTaken_ = planePrinted_ = {};
      return true;
    case 'F':
      // Bit 0x40 of b[3] is remembered and copied into the page by FinishPage.
      turnedPage_ = (b[3] & 0x40) != 0;
      Keep(state_.pages, std::vector<uint8_t>(b.begin(), b.end()));
      return true;
    case 'S':
      Keep(state_.pages, std::vector<uint8_t>(b.begin(), b.end()));
      return true;
    case 'T':
      // Width is read from bytes 7–8 and length from bytes 9–10, three bytes per pixel.
      return expect(Expect::Image, size_t{3} * BE16(b, 7) * BE16(b, 9));
    case '1':
    case '2':
    case '3': {
      // '1' to '3' give planes 0 to 2; FinishPage reads plane 0 as Y and plane 2 as C.
      const int index = b[2] - '1';
      const int32_t width = BE16(b, 7);
      const int32_t length = BE16(b, 9);
      // Printer 5 holds one plane of a long page at a time.
      bool heldUnprinted = false;
      for (size_t i = 0; i < planeTaken_.size(); ++i) heldUnprinted = heldUnprinted || (planeTaken_[i] && !planePrinted_[i]);
      // The expectation is set before the drop check so the plane's bytes are swallowed even when
      // refused.
      expect(Expect::Plane, static_cast<size_t>(width) * length);
      planeIndex_ = index;
      page_.width = width;
      page_.height = length;
      // For example, printer 5 with length 3200 and plane 0 taken but not yet printed drops the
      // new plane.
      if (state_.printerID == 5 && length > kLongPage && heldUnprinted) {
        // Taken and dropped: the printer has no room for it.
        planeIndex_ = -1;
        ++refused_;
      }
      return true;
    }
    default:
      return false;
  }
}

// Replies are queued through context.Reply; an unknown number counts a refusal, yet the 'r'
// command itself still returns true.
void FamilyOldest::ServeRead(uint8_t n, FamilyContext& context) {
  const bool p5 = state_.printerID == 5;
  switch (n) {
    case 0:
      context.Reply(StatusReply(CurrentStatus(context.nowTicks())));
      return;
    case 1: {
      // Printer 5 gets a 25-byte reply carrying its total count in BCD at byte 6; the others get
      // 53 bytes.
      std::vector<uint8_t> reply = p5 ? InfoReply(1, 0x14, 25) : InfoReply(1, 0x30, 53);
      if (p5) PutBcd(reply, 6, state_.totalCount);
      std::copy(state_.firmware.begin(), state_.firmware.end(), reply.begin() + 10);
      context.Reply(reply);
      return;
    }
    case 2: {
      std::vector<uint8_t> reply = InfoReply(2, 3, 8);
      // restSheet goes out big-endian in bytes 6 and 7.
      reply[5] = state_.restState;
      reply[6] = static_cast<uint8_t>(state_.restSheet >> 8);
      reply[7] = static_cast<uint8_t>(state_.restSheet);
      context.Reply(reply);
      return;
    }
    case 4: {
      std::vector<uint8_t> reply = InfoReply(4, 3, 8);
      PutBcd(reply, 5, state_.totalCount);
      context.Reply(reply);
      return;
    }
    case 0x10: {
      std::vector<uint8_t> reply = InfoReply(0x10, 0x0A, 15);
      std::copy(state_.number.begin(), state_.number.end(), reply.begin() + 5);
      context.Reply(reply);
      return;
    }
    default:
      ++refused_;
  }
}

// Each 'P' prints only the planes taken since the last one, which lets printer 5 print a long page
// plane by plane. The page is done once all three are printed; a partial pass runs one sheet, and
// a whole page runs copies_ sheets, at least 1.
void FamilyOldest::PrintOut(const FamilyContext& context) {
  bool any = false;
  for (size_t i = 0; i < 3; ++i) {
    if (planeTaken_[i] && !planePrinted_[i]) {
      planePrinted_[i] = true;
      any = true;
    }
  }
  if (!any) return;
  ++page_.printOuts;
  pageDone_ = std::all_of(planePrinted_.begin(), planePrinted_.end(), [](bool p) { return p; });
  printing_ = true;
  printStart_ = context.nowTicks();
  printSheets_ = pageDone_ ? std::max<int32_t>(copies_, 1) : 1;
  if (pageDone_) FinishPage(context);
}

void FamilyOldest::FinishPage(const FamilyContext& context) {
  page_.turned = turnedPage_;
  page_.copies = std::max<int32_t>(copies_, 1);
  if (!state_.printOutputFolder.empty()) {
    PngPicture picture;
    picture.width = static_cast<uint32_t>(page_.width);
    picture.height = static_cast<uint32_t>(page_.height);
    const size_t n = static_cast<size_t>(page_.width) * page_.height;
    // Pixels start white, so a missing or short plane leaves its channel at 0xFF.
    picture.pixels.resize(n * 3, 0xFF);
    for (size_t i = 0; i < n; ++i) {
      for (size_t c = 0; c < 3; ++c) {
        // Planes Y, M, C are the complements of blue, green and red.
        const std::vector<uint8_t>& plane = page_.planes[2 - c];
        if (i < plane.size()) picture.pixels[i * 3 + c] = static_cast<uint8_t>(255 - plane[i]);
      }
    }
    writer_.Write({state_.printOutputFolder, "oldest-" + std::to_string(state_.printerID), std::move(picture),
                   std::nullopt, "printer " + context.identity().serial},
                  [this](const PictureOutcome& outcome) {
                    // Each file the writer reports is kept in pictures_, under the same cap.
                    for (const std::string& file : outcome.files) Keep(pictures_, file);
                  });
  }
  // page_ is moved out and then reset, with the plane flags, for the next page.
  Keep(done_, std::move(page_));
  page_ = {};
  planeTaken_ = planePrinted_ = {};
}

}  // namespace qx::sim
