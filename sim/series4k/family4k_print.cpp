/*
 * Runs the print side of a simulated 4k-series printer. OnCommand takes decoded commands: it keeps
 * parameter pages and a sharpness table, checks each image header and opens an intake for the
 * plane data that follows, and on a print-out turns the three colour planes, plus an optional
 * matte plane, into a recorded print and a queued job. Jobs each hold one of two memory frames and
 * move on by clock: Advance, called from Start, job cancel and Shown, works out sheets printed
 * from elapsed ticks and finishes jobs in queue order, adding to the printer's counters. Shown
 * lays the running job's stage, remaining sheets and memory flags over the scripted status. Each
 * refused input passes through Refuse, which counts it and keeps the latest reasons.
 */
#include "sim/series4k/family4k_print.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "sim/series4k/family4k_models.h"
#include "sim/series4k/family4k_print_output.h"
#include "sim/series4k/family4k_print_record.h"

namespace qx::sim {

namespace {

using Kind = Command4kKind;

constexpr uint8_t kSizePage = 0x20;
constexpr uint8_t kPrintPage = 0x21;
// Only these page numbers are stored; any other parameter page is refused.
constexpr uint8_t kKnownPages[] = {0x20, 0x21, 0x22, 0x26};
constexpr size_t kMatteByte = 16;  // of page 0x20: the job has a matte layer
constexpr size_t kColourPlanes = 3;
// The two memory frames; a job takes the first one no queued job holds, so at most two jobs are
// queued.
constexpr uint8_t kFrames[] = {0x80, 0x40};
constexpr uint8_t kDataHeld = 0x01;  // memory flags: a job's data are in, not yet printed out
// Series 8 shows the whole flag byte as 0xFF while printing, and 0x77 once a print has ended and
// no data are held.
constexpr uint8_t kSeries8Busy = 0xFF;
constexpr uint8_t kSeries8Ended = 0x77;
// The stage shown steps through these four letters within each sheet's time.
constexpr char kStages[] = {'Y', 'M', 'C', 'P'};
constexpr uint8_t kMattePrintOut = 'X';
constexpr uint8_t kSorterPrintOut = 'U';
constexpr uint8_t kSorterModeOff = 'N';
constexpr int16_t kSorterSeries = 13;
constexpr int16_t kSeries8 = 8;
constexpr size_t kSharpnessTableSizes[] = {32, 38};

// -1 for an id missing from the model table, which equals none of the series it is compared with.
int16_t SeriesOf(const Printer4kState& state) {
  const Printer4kModel* model = FindPrinter4kModel(state.printerID);
  return model ? model->seriesID : -1;
}

// The letter each model's own print-out carries; the sorter printers have none.
uint8_t ModelLetter(int16_t printerID) {
  switch (printerID) {
    case 14: return 'M';
    case 15: return 'A';
    case 16: return 'W';
    case 17: return 'F';
    case 18: return 'G';
    case 19: return 'Q';
    case 20: return 'H';
    case 22:
    case 26: return 'L';
    case 131: return 'E';
    case 141: return 'I';
    case 151:
    case 156: return 'G';
    case 170:
    case 173:
    case 174:
    case 180:
    case 183: return 'N';
    default: return 0;
  }
}

// Model 26 takes its matte print-out under a letter of its own.
uint8_t MattePrintOutLetter(int16_t printerID) { return printerID == 26 ? 'V' : kMattePrintOut; }

// Series 8 uses 'Q'; every other model, including ids not in the table, uses 0xFF.
uint8_t ContrastId(const Printer4kState& state) { return SeriesOf(state) == kSeries8 ? 'Q' : 0xFF; }

std::string Hex(uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%02X", b);
  return text;
}

std::string SizeOf(const Plane4k& p) {
  // Only kDepth16 is called 16-bit; any other depth reads as 8-bit.
  return std::to_string(p.width) + " x " + std::to_string(p.height) + (p.depth == kDepth16 ? " 16-bit" : " 8-bit");
}

bool SameShape(const Plane4k& a, const Plane4k& b) {
  return a.depth == b.depth && a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// Drops entries from the front so the newest `count` remain: 5 entries with a count of 3 keep the
// last three.
template <typename T>
void KeepLatest(std::vector<T>* list, size_t count) {
  if (list->size() > count) list->erase(list->begin(), list->end() - static_cast<std::ptrdiff_t>(count));
}

}  // namespace

// Always returns false, so callers can refuse and return in a single statement.
bool Printing4k::Refuse(std::string reason) {
  ++record_.refusedInputs;
  record_.refusals.push_back({std::move(reason)});
  KeepLatest(&record_.refusals, kKeptRefusals4k);
  return false;
}

// Called only while intake_ holds a plane opened by OnImageHeader. On completion the plane goes to
// the matte slot or the colour list, as the header decided; on refusal the problem is read before
// the intake is reset, since the reset destroys it.
bool Printing4k::OnPlaneData(std::span<const uint8_t> data, FamilyContext&, Printer4kState*) {
  switch (intake_->Feed(data)) {
    case PlaneIntake4k::Step::kMore:
      return true;
    case PlaneIntake4k::Step::kComplete:
      if (intakeIsMatte_) {
        pending_.matte = intake_->Take();
      } else {
        pending_.planes.push_back(intake_->Take());
      }
      intake_.reset();
      return true;
    case PlaneIntake4k::Step::kRefused:
      break;
  }
  const std::string problem = intake_->problem();
  intake_.reset();
  return Refuse(problem);
}

// Same precondition as OnPlaneData; the received and expected counts are read before the reset.
void Printing4k::EndPlaneShort() {
  Refuse("plane ended short after " + std::to_string(intake_->received()) + " of " +
         std::to_string(intake_->expected()) + " bytes");
  intake_.reset();
}

// `data` is the whole transfer, and c.body is a view into it.
bool Printing4k::OnCommand(const Command4k& c, std::span<const uint8_t> data, FamilyContext& context,
                           Printer4kState* state) {
  switch (c.kind) {
    case Kind::ParameterPage:
      return OnPage(c.body);
    case Kind::SharpnessTable:
      if (std::find(std::begin(kSharpnessTableSizes), std::end(kSharpnessTableSizes), c.body.size()) ==
          std::end(kSharpnessTableSizes)) {
        return Refuse("sharpening table of " + std::to_string(c.body.size()) + " bytes");
      }
      // Copied, because the body points into a transfer that is not kept.
      sharpnessTable_.assign(c.body.begin(), c.body.end());
      return true;
    case Kind::ContrastTableSet:
    case Kind::ContrastTableGet:
      return OnContrastTable(c, data, context, state);
    case Kind::ImageHeader:
      // A new image clears printEnded_, so series 8 stops showing its ended flags.
      printEnded_ = false;
      return OnImageHeader(data, *state);
    case Kind::MemoryClear:
    case Kind::ReleaseMemory:
      // Both give back what no print-out has claimed yet.
      ++(c.kind == Kind::MemoryClear ? record_.memoryClears : record_.memoryReleases);
      pending_ = {};
      return true;
    case Kind::PrintOut:
      return OnPrintOut(c.code, context, state);
    case Kind::PrintCommandEx:
      return OnSorterPrintOut(c.code, c.value, context, state);
    case Kind::JobCancel:
      ++record_.cancels;
      pending_ = {};
      // Advancing first counts the sheets printed up to now, so Finish records only those sheets
      // for each cancelled job.
      Advance(context.nowTicks(), state);
      while (!jobs_.empty()) {
        Finish(jobs_.front(), true, state);
        jobs_.pop_front();
      }
      return true;
    default:
      return Refuse("not a print command");
  }
}

// The body opens with the page number, so page[0] chooses the slot; a later page with the same
// number replaces the earlier one.
bool Printing4k::OnPage(std::span<const uint8_t> page) {
  if (std::find(std::begin(kKnownPages), std::end(kKnownPages), page[0]) == std::end(kKnownPages)) {
    return Refuse("parameter page " + Hex(page[0]));
  }
  std::copy(page.begin(), page.end(), pages_[page[0]].begin());
  return true;
}

bool Printing4k::OnContrastTable(const Command4k& c, std::span<const uint8_t> data, FamilyContext& context,
                                 Printer4kState* state) {
  const uint8_t id = ContrastId(*state);
  // A wrong id is refused for both set and get, so a get under the other id is never answered.
  if (c.code != id) return Refuse("contrast table id " + Hex(c.code) + " where " + Hex(id) + " is this model's");
  auto& tables = state->print.contrastTables;
  if (c.kind == Kind::ContrastTableSet) {
    // The decoder gives this command an empty body, so the tables are read after the 4-byte head
    // ESC G id 0: a 772-byte transfer gives 768 bytes.
    std::copy(data.begin() + 4, data.end(), tables.begin());
    ++record_.contrastTablesWritten;
    return true;
  }
  // The reply echoes 'R' and the id after the reply lead, then the tables: 3 + 768 = 771 bytes.
  std::vector<uint8_t> reply = {kReplyLead4k, 'R', id};
  reply.insert(reply.end(), tables.begin(), tables.end());
  context.Reply(reply);
  return true;
}

// A matte plane is taken only while a matte print-out is awaited, at most once and only at 16-bit
// depth; colour planes are taken up to three, each matching the first in depth, position and size.
bool Printing4k::OnImageHeader(std::span<const uint8_t> data, const Printer4kState&) {
  std::string reason;
  std::optional<Plane4k> plane = DecodeImageHeader4k(data, &reason);
  if (!plane) return Refuse(reason);
  if (pending_.awaitingMatte) {
    if (pending_.matte) return Refuse("a second matte plane");
    if (plane->depth != kDepth16) return Refuse("matte plane of " + SizeOf(*plane));
    intakeIsMatte_ = true;
  } else {
    if (pending_.planes.size() == kColourPlanes) return Refuse("a fourth colour plane");
    if (!pending_.planes.empty() && !SameShape(*plane, pending_.planes.front())) {
      return Refuse("colour plane of " + SizeOf(*plane) + " after one of " + SizeOf(pending_.planes.front()));
    }
    intakeIsMatte_ = false;
  }
  intake_.emplace(std::move(*plane), intakeIsMatte_);
  return true;
}

bool Printing4k::OnPrintOut(uint8_t letter, FamilyContext& context, Printer4kState* state) {
  // The matte letter is checked first, so it never falls through to the colour letter check; model
  // 26 takes 'V' here while its own letter is 'L'.
  if (letter == MattePrintOutLetter(state->printerID)) {
    if (!pending_.awaitingMatte || !pending_.matte) return Refuse("matte print-out without a matte plane");
    return Start(letter, std::nullopt, context, state);
  }
  const uint8_t own = ModelLetter(state->printerID);
  // Series 13 also takes 'N' as a sorter-mode-off print-out; ids 181, 182, 184 and 185 have no
  // letter of their own, so 'N' is their only print-out.
  const bool sorterModeOff = SeriesOf(*state) == kSorterSeries && letter == kSorterModeOff;
  if ((own == 0 || letter != own) && !sorterModeOff) {
    return Refuse("print-out letter " + Hex(letter) + " is not this model's");
  }
  return ColourPrintOut(letter, std::nullopt, context, state);
}

// Always replies and returns true; reply byte 5 is 1 when taken. A colour print-out that only
// starts waiting for a matte plane also counts as taken.
bool Printing4k::OnSorterPrintOut(uint8_t letter, uint16_t value, FamilyContext& context, Printer4kState* state) {
  bool taken = false;
  if (letter != kSorterPrintOut) {
    Refuse("print command " + Hex(letter) + " with a value");
  } else if (SeriesOf(*state) != kSorterSeries) {
    Refuse("sorter print-out on a printer without a sorter");
  } else {
    taken = ColourPrintOut(letter, value, context, state);
  }
  const std::vector<uint8_t> reply = {kReplyLead4k, 'P', letter, 0x00, 0x00, static_cast<uint8_t>(taken ? 1 : 0)};
  context.Reply(reply);
  return true;  // the answer says whether it was taken
}

bool Printing4k::ColourPrintOut(uint8_t letter, std::optional<uint16_t> value, FamilyContext& context,
                                Printer4kState* state) {
  // Exactly three colour planes are needed; if page 0x20 has its matte byte set to 1, the job
  // waits instead, and a later matte print-out starts it.
  if (pending_.awaitingMatte) return Refuse("colour print-out while a matte plane is awaited");
  if (pending_.planes.size() != kColourPlanes) {
    return Refuse("print-out with " + std::to_string(pending_.planes.size()) + " of 3 colour planes");
  }
  const auto size = pages_.find(kSizePage);
  if (size != pages_.end() && size->second[kMatteByte] == 1) {
    pending_.awaitingMatte = true;
    return true;
  }
  return Start(letter, value, context, state);
}

uint8_t Printing4k::FramesInUse() const {
  uint8_t frames = 0;
  for (const Job& job : jobs_) frames |= job.frame;
  return frames;
}

bool Printing4k::Start(uint8_t letter, std::optional<uint16_t> value, FamilyContext& context, Printer4kState* state) {
  const uint32_t now = context.nowTicks();
  Advance(now, state);
  const uint8_t used = FramesInUse();
  // Frame 0x80 is tried before 0x40.
  const uint8_t* free = std::find_if(std::begin(kFrames), std::end(kFrames), [used](uint8_t f) { return !(used & f); });
  if (free == std::end(kFrames)) return Refuse("print-out with both memory frames in use");

  ReceivedPrint4k print;
  print.sequence = ++record_.receivedPrints;
  print.printOut = letter;
  print.sorterValue = value;
  print.pages = pages_;
  print.sharpnessTable = sharpnessTable_;
  const auto copies = pages_.find(kPrintPage);
  // Bytes 26-27 of page 0x21 count only when byte 5 says so; 0 and 0xFFFF leave one sheet.
  if (copies != pages_.end() && (copies->second[5] & 0x20) != 0) {
    const uint16_t n = static_cast<uint16_t>(copies->second[26] << 8 | copies->second[27]);
    print.copies = n == 0 || n == 0xFFFF ? 1 : n;
  }
  print.planes = std::move(pending_.planes);
  print.matte = std::move(pending_.matte);
  print.frame = *free;
  // Cleared only after the planes have been moved into the print, so the next job starts with
  // nothing pending.
  pending_ = {};
  printEnded_ = false;

  Job job;
  job.sequence = print.sequence;
  job.sheets = print.copies;
  job.frame = print.frame;
  job.printOutAt = now;
  jobs_.push_back(job);

  if (!state->print.printOutputFolder.empty()) {
    // The callback finds the print by sequence, not by reference, because record_.prints grows and
    // is trimmed.
    pictures_.Write(PrintPictures4k(state->print.printOutputFolder, context.identity().serial, print),
                    [this, sequence = print.sequence](const PictureOutcome& outcome) {
                      for (ReceivedPrint4k& p : record_.prints) {
                        if (p.sequence == sequence) p.files = outcome.files;
                      }
                      if (outcome.written) return;
                      ++record_.printOutputFailures;
                      record_.lastPrintOutputError = outcome.error;
                    });
  }
  record_.prints.push_back(std::move(print));
  KeepLatest(&record_.prints, kKeptPrints4k);
  // Advancing again starts the new job at once when the line is free.
  Advance(now, state);
  return true;
}

void Printing4k::UpdateRecorded(const Job& job, bool cancelled) {
  for (ReceivedPrint4k& print : record_.prints) {
    if (print.sequence != job.sequence) continue;
    print.sheetsPrinted = job.printed;
    print.cancelled = cancelled;
  }
}

// Paper is reduced by no more than remains: 3 left and 5 printed leave 0.
void Printing4k::Finish(const Job& job, bool cancelled, Printer4kState* state) {
  UpdateRecorded(job, cancelled);
  state->totalPrintCount += job.printed;
  state->totalPrintCount2 += job.printed;
  state->paperRemain = static_cast<uint16_t>(state->paperRemain - std::min<uint32_t>(job.printed, state->paperRemain));
  printEnded_ = true;
}

// A sheet time of 0 counts as 1 ms, so the division never uses zero. Worked case: 1000 ms sheets,
// a 3-sheet job started at 0, now = 2500 gives 2 printed, so the job stays at the front and
// Advance returns.
void Printing4k::Advance(uint32_t now, Printer4kState* state) {
  const uint32_t sheetMs = std::max<uint32_t>(1, state->print.sheetTimeMs);
  uint32_t lineFree = now;  // when the job before the first in line ended
  while (!jobs_.empty()) {
    Job& job = jobs_.front();
    if (!job.started) {
      job.started = true;
      // Unsigned differences: the tick counter wraps.
      job.startedAt = static_cast<int32_t>(lineFree - job.printOutAt) > 0 ? lineFree : job.printOutAt;
    }
    const uint32_t elapsed = now - job.startedAt;
    job.printed = static_cast<uint16_t>(std::min<uint32_t>(job.sheets, elapsed / sheetMs));
    UpdateRecorded(job, false);
    // Jobs behind an unfinished one wait and are not started.
    if (job.printed < job.sheets) return;
    // The next job begins when this one ended by its own schedule, not at `now`.
    lineFree = job.startedAt + job.sheets * sheetMs;
    Finish(job, false, state);
    jobs_.pop_front();
  }
}

Status4k Printing4k::Shown(const Status4k& scripted, uint32_t now, Printer4kState* state) {
  Advance(now, state);
  Status4k shown = scripted;
  const bool series8 = SeriesOf(*state) == kSeries8;
  const bool dataHeld = !pending_.empty() || intake_.has_value();
  if (!jobs_.empty()) {
    const Job& job = jobs_.front();
    const uint32_t sheetMs = std::max<uint32_t>(1, state->print.sheetTimeMs);
    const uint32_t intoSheet = (now - job.startedAt) % sheetMs;
    // The 64-bit product keeps intoSheet * 4 from overflowing: 600 ms into a 1000 ms sheet gives
    // index 2, 'C'.
    shown.stage = static_cast<uint8_t>(kStages[static_cast<uint64_t>(intoSheet) * std::size(kStages) / sheetMs]);
    shown.remainingSheets = static_cast<uint16_t>(job.sheets - job.printed);
    // Other series OR the frames in use into the scripted flags.
    shown.memoryFlags = series8 ? kSeries8Busy : static_cast<uint8_t>(shown.memoryFlags | FramesInUse());
  } else if (series8 && printEnded_ && !dataHeld) {
    shown.memoryFlags = kSeries8Ended;
  }
  if (dataHeld && !series8) shown.memoryFlags |= kDataHeld;
  return shown;
}

PrintProgress4k Printing4k::Progress(const Status4k& scripted, uint32_t now, Printer4kState* state) {
  const Status4k shown = Shown(scripted, now, state);
  PrintProgress4k progress;
  // The front job's printed sheets are not yet in totalPrintCount2, since Finish has not run for
  // them.
  progress.sheets = state->totalPrintCount2 + (jobs_.empty() ? 0u : jobs_.front().printed);
  // True whenever the shown stage is non-zero, whether a running job set it or the scripted status
  // did.
  progress.printing = shown.stage != 0;
  return progress;
}

}  // namespace qx::sim
