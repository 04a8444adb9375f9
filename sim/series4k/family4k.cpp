/*
 * Decodes each bulk-out transfer into a command and then answers it from the printer state, hands
 * it to Printing4k, or counts it as unanswered. OnBulkOut holds mutex_ for the whole transfer.
 * While the printing is taking an image plane, transfers that do not decode as other known
 * commands go to the plane first. Status replies are built in layers: the status script's phase at
 * the transfer's clock, then what the printing shows, then any trouble set by ShowTrouble. Refused
 * commands are kept to the latest kKeptRecordEntries.
 */
#include "sim/series4k/family4k.h"

#include <algorithm>

#include "platform/clock.h"
#include "sim/record_bound.h"
#include "sim/series4k/family4k_models.h"
#include "sim/series4k/family4k_replies.h"

namespace qx::sim {

namespace {
constexpr uint8_t kPaperWarningPage = 0x21;
constexpr uint8_t kPaperWarningSwitch = 0x08;  // page byte 7
// Index of the level byte in the page as Serve passes it, where the page code is at index 0.
constexpr size_t kPaperWarningLevelByte = 44;

// Page 0x26: byte 3 names the switches the page sets; a switch is on when its byte is non-zero.
constexpr uint8_t kMechanismPage = 0x26;
// One switch of the mechanism page: its bit in page byte 3, the byte that carries its value, and
// the Printer4kState member it sets.
struct MechanismSwitch {
  uint8_t flag;
  size_t byte;
  bool Printer4kState::*field;
};
// For example, byte 3 = 0x60 sets mechaPreFeed from byte 9 and jobResume from byte 10, and leaves
// transferOnPrinting as it was.
constexpr MechanismSwitch kMechanismSwitches[] = {
    {0x40, 9, &Printer4kState::mechaPreFeed},
    {0x20, 10, &Printer4kState::jobResume},
    {0x10, 11, &Printer4kState::transferOnPrinting},
};
}  // namespace

Family4k::Family4k(int16_t printerID) : Family4k(DefaultPrinter4kState(printerID)) {}

Family4k::Family4k(Printer4kState state) : state_(std::move(state)) {}

std::string Family4k::ModelDeviceIdText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Printer4kModel* model = FindPrinter4kModel(state_.printerID);
  // Empty when the id names no known model or the model has no device id text.
  return model && model->deviceId ? model->deviceId : std::string();
}

void Family4k::SetStatusScript(std::vector<StatusPhase4k> phases) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.status.Start(std::move(phases), plat::GetTickCount());
}

void Family4k::SetStatus(const Status4k& status) { SetStatusScript({StatusPhase4k{status}}); }

Printer4kState Family4k::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::vector<Command4kKind> Family4k::refusedCommands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refused_;
}

uint32_t Family4k::unansweredCommands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unanswered_;
}

PrintProgress4k Family4k::progress() {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t now = plat::GetTickCount();
  return printing_.Progress(state_.status.Peek(now), now, &state_);
}

Print4kRecord Family4k::printRecord() const {
  const auto lock = printing_.pictures().CatchUp(mutex_);
  return printing_.record();
}

bool Family4k::OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Command4k command = DecodeCommand4k(data);
  // While a plane is being received, a transfer that decodes as an unknown, malformed or
  // image-header command is offered to it as samples; a refusal there records the kind and fails
  // the transfer.
  if (printing_.ReceivingPlane()) {
    // An image header there is taken as data: the printer cannot tell it from samples.
    const Command4kKind kind = command.kind;
    if (kind == Command4kKind::Unknown || kind == Command4kKind::Malformed || kind == Command4kKind::ImageHeader) {
      if (printing_.OnPlaneData(data, context, &state_)) return true;
      refused_.push_back(kind);
      KeepLatestEntries(&refused_, kKeptRecordEntries);
      return false;
    }
    // Any other known command ends the plane early and is then served as usual.
    printing_.EndPlaneShort();
  }
  switch (Serve(command, data, context)) {
    case Outcome::Served:
      return true;
    case Outcome::Ignored:
      ++unanswered_;
      return true;
    case Outcome::Refused:
      refused_.push_back(command.kind);
      KeepLatestEntries(&refused_, kKeptRecordEntries);
      return false;
  }
  return true;
}

Family4k::Outcome Family4k::Serve(const Command4k& c, std::span<const uint8_t> data, FamilyContext& context) {
  using Kind = Command4kKind;
  switch (c.kind) {
    case Kind::Unknown:
    case Kind::Malformed:
      return Outcome::Ignored;
    case Kind::InfoBlock:
      return ServeInfoBlock(c.code, context);
    case Kind::IndexedData:
      return ServeIndexedData(c.code, context);
    case Kind::PrinterValue:
      return ServePrinterValue(c.code, context);
    case Kind::AccessMode:
      return ServeAccessMode(c.value);
    case Kind::TestMode:
      // The decoder admits only '0' and '1', so '1' turns test mode on and '0' turns it off.
      state_.testMode = c.code == '1';
      context.Reply(DoneReply4k());
      return Outcome::Served;
    case Kind::ErrorHistory:
      // Outside test mode the history is not sent and the transfer counts as unanswered.
      if (!state_.testMode) return Outcome::Ignored;
      context.Reply(ErrorHistoryReply4k(state_.errorHistory));
      return Outcome::Served;
    case Kind::SetPrinterNumber:
      // Copies at most the printer number's size; this command gets no reply.
      std::copy_n(c.body.begin(), std::min(c.body.size(), state_.printerNumber.size()),
                  state_.printerNumber.begin());
      return Outcome::Served;
    case Kind::ParameterPage:
      // The paper-rest warning is served here and never reaches the printing; page 0x26 sets the
      // switches and then, like every other page, also goes to the printing below.
      if (c.code == kPaperWarningPage && c.body[7] == kPaperWarningSwitch) return ServeParameterPage(c.body);
      if (c.code == kMechanismPage) SetMechanismSwitches(c.body);
      [[fallthrough]];
    case Kind::SharpnessTable:
    case Kind::ContrastTableSet:
    case Kind::ContrastTableGet:
    case Kind::ImageHeader:
    case Kind::MemoryClear:
    case Kind::ReleaseMemory:
    case Kind::PrintOut:
    case Kind::PrintCommandEx:
    case Kind::JobCancel:
      // The printing decides: false becomes Refused, which OnBulkOut records in refused_.
      return printing_.OnCommand(c, data, context, &state_) ? Outcome::Served : Outcome::Refused;
  }
  return Outcome::Ignored;
}

bool Family4k::ShowTrouble(Trouble trouble) {
  // kNone always passes and clears the trouble; any other trouble is taken only when
  // IsStatusTrouble accepts it.
  if (trouble != Trouble::kNone && !IsStatusTrouble(trouble)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  trouble_ = trouble;
  return true;
}

void Family4k::SetPictureFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.print.printOutputFolder = folder;
}

Status4k Family4k::WithTrouble(Status4k status) const {
  // Only the remaining sheets and the memory flags carry over; every other field starts from its
  // default, and a trouble without a case below shows just those two.
  if (trouble_ == Trouble::kNone) return status;
  // Series 8 has status codes of its own.
  const Printer4kModel* model = FindPrinter4kModel(state_.printerID);
  const bool series8 = model != nullptr && model->seriesID == 8;
  Status4k shown;
  shown.remainingSheets = status.remainingSheets;
  shown.memoryFlags = status.memoryFlags;
  switch (trouble_) {
    case Trouble::kPaperOut:
      shown.errorB = 0x01;
      break;
    case Trouble::kCoverOpen:
      shown.statusCode = 0x0800;
      break;
    case Trouble::kError:  // a jam
      shown.statusCode = series8 ? 0x1110 : 0x1114;
      break;
    case Trouble::kBusy:  // series 8 shows it by its memory flags, the others by a state of their own
      if (series8) {
        shown.memoryFlags = 0xFF;
      } else {
        shown.statusCode = 0x0002;
      }
      break;
    default:
      break;
  }
  return shown;
}

Family4k::Outcome Family4k::ServeInfoBlock(uint8_t code, FamilyContext& context) {
  switch (code) {
    case '0':
      // Trouble is applied last, so it hides whatever the script and the printing show; both of
      // those read the transfer's clock.
      context.Reply(StatusBlock4k(
          WithTrouble(printing_.Shown(state_.status.Poll(context.nowTicks()), context.nowTicks(), &state_))));
      return Outcome::Served;
    case '#':
      context.Reply(CounterBlock4k(state_));
      return Outcome::Served;
    case '$':
      context.Reply(MediaBlock4k(state_));
      return Outcome::Served;
    case '!':
      context.Reply(PaperBlock4k(state_));
      return Outcome::Served;
    default:
      return Outcome::Ignored;
  }
}

Family4k::Outcome Family4k::ServeIndexedData(uint8_t index, FamilyContext& context) {
  if (index == kPrinterNumberIndex4k) {
    context.Reply(IndexedData4k(index, state_.printerNumber));
    return Outcome::Served;
  }
  if (index == kSerialNumberIndex4k) {
    // A serial set in the state wins; when it is empty, the device identity's serial is sent.
    const std::string& serial = state_.serialNumber.empty() ? context.identity().serial : state_.serialNumber;
    context.Reply(IndexedData4k(index, SerialData4k(serial)));
    return Outcome::Served;
  }
  return Outcome::Ignored;
}

Family4k::Outcome Family4k::ServePrinterValue(uint8_t index, FamilyContext& context) {
  if (index == kKindCodeIndex4k) {
    // The kind code is answered only in access mode 3; other indexes come from printerValues, and
    // unknown ones go unanswered.
    if (state_.accessMode != 3) return Outcome::Ignored;
    context.Reply(PrinterValueReply4k(index, state_.kindCode));
    return Outcome::Served;
  }
  const auto it = state_.printerValues.find(index);
  if (it == state_.printerValues.end()) return Outcome::Ignored;
  context.Reply(PrinterValueReply4k(index, it->second));
  return Outcome::Served;
}

Family4k::Outcome Family4k::ServeAccessMode(uint16_t code) {
  const auto it = std::find(kAccessCodes4k.begin(), kAccessCodes4k.end(), code);
  if (it == kAccessCodes4k.end()) return Outcome::Ignored;
  // The mode is the code's position in kAccessCodes4k: the code at position 3 gives mode 3, the
  // mode that unlocks the kind code. The first match wins, and no reply is sent.
  state_.accessMode = static_cast<int>(it - kAccessCodes4k.begin());
  return Outcome::Served;
}

// The paper-rest warning: page 0x21 with its switch (byte 7 = 0x08); only the level byte may be set
// besides. Any other page belongs to the print parameters.
Family4k::Outcome Family4k::ServeParameterPage(std::span<const uint8_t> page) {
  // Checking starts at byte 2, past the page code and '.'; a page with any other byte set is taken
  // unanswered, and the level is kept.
  for (size_t i = 2; i < page.size(); ++i) {
    if (i != 7 && i != kPaperWarningLevelByte && page[i] != 0) return Outcome::Ignored;
  }
  const uint8_t level = page[kPaperWarningLevelByte];
  // Without its top bit the byte leaves the level as it is.
  if (level & 0x80) state_.paperWarningLevel = level & 0x1F;
  return Outcome::Served;
}

void Family4k::SetMechanismSwitches(std::span<const uint8_t> page) {
  for (const MechanismSwitch& s : kMechanismSwitches) {
    // Only switches flagged in byte 3 change, and a flagged switch is on for any non-zero value
    // byte.
    if (page[3] & s.flag) state_.*s.field = page[s.byte] != 0;
  }
}

}  // namespace qx::sim
