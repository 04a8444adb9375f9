/*
 * Parses the text "trouble SERIAL STATE" and carries it out. SetTrouble finds the device or plugs
 * it back, and clears its faults and any trouble its families show. It then injects a bulk fault,
 * unplugs the device, or asks each function's family to show a status trouble.
 * AnswerControlRequest chains parsing and applying, and turns either failure into a wire status
 * and a message.
 */
#include "sim/trouble_control.h"

#include "sim/fault.h"

namespace qx::sim {

namespace {

// Skips leading blanks and tabs, cuts the word up to the next blank or tab, and leaves s at that
// separator. At the end of the text it returns an empty word. Example: "  trouble 5A1 busy" gives
// "trouble" and leaves " 5A1 busy".
std::string_view NextWord(std::string_view* s) {
  while (!s->empty() && (s->front() == ' ' || s->front() == '\t')) s->remove_prefix(1);
  const size_t end = s->find_first_of(" \t");
  std::string_view word = s->substr(0, end);
  s->remove_prefix(end == std::string_view::npos ? s->size() : end);
  return word;
}

// A word of the request as an error message shows it: bytes that are no printable text as \xNN.
std::string Shown(std::string_view word) {
  std::string shown;
  for (unsigned char c : word) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // A byte such as 0x07 becomes the four characters \x07.
      shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 0xF];
    }
  }
  return shown;
}

// Transfers the troubles hit: the bulk pipes, not the control channel.
constexpr uint8_t kBulkTransfers = kOnWrite | kOnRead;

}  // namespace

bool ParseControlRequest(std::string_view text, ControlRequest* request, std::string* error) {
  // The size of the whole text, in bytes, is checked first, before any word is read.
  if (text.size() > kMaxControlRequest) {
    *error = "request of " + std::to_string(text.size()) + " bytes (at most " + std::to_string(kMaxControlRequest) +
             ")";
    return false;
  }
  const std::string_view verb = NextWord(&text);
  if (verb != "trouble") {
    *error = verb.empty() ? "empty request" : "unknown request \"" + Shown(verb) + "\" (trouble SERIAL STATE)";
    return false;
  }
  const std::string_view serial = NextWord(&text);
  const std::string_view state = NextWord(&text);
  if (serial.empty() || state.empty()) {
    *error = "trouble needs a serial and a state (" + TroubleNames() + ")";
    return false;
  }
  const std::optional<Trouble> trouble = TroubleNamed(state);
  if (!trouble) {
    *error = "unknown state \"" + Shown(state) + "\" (" + TroubleNames() + ")";
    return false;
  }
  // A fourth word is refused, so "trouble 5A1 busy now" fails rather than ignoring "now".
  if (const std::string_view extra = NextWord(&text); !extra.empty()) {
    *error = "unexpected \"" + Shown(extra) + "\"";
    return false;
  }
  request->serial = std::string(serial);
  request->trouble = *trouble;
  return true;
}

std::string FormatControlRequest(const ControlRequest& request) {
  return "trouble " + request.serial + " " + TroubleName(request.trouble);
}

bool SetTrouble(DeviceRegistry& registry, const std::string& serial, Trouble trouble, std::string* problem,
                wire::Status* status) {
  wire::Status ignored;
  if (status == nullptr) status = &ignored;
  std::shared_ptr<VirtualDevice> device = registry.Find(serial);
  // A serial the registry does not find is plugged back, whatever the state. For kUnplugged, the
  // device is then removed again below.
  if (!device) device = registry.Plug(serial);
  if (!device) {
    *status = wire::kNoDevice;
    *problem = "no device \"" + Shown(serial) + "\"";
    return false;
  }
  // Clearing the faults and every family's shown trouble first keeps the device at one trouble at
  // a time.
  device->ClearFaults();
  for (const auto& function : device->functions()) {
    function->WithFamily([](Family& family) { return family.ShowTrouble(Trouble::kNone); });
  }
  *status = wire::kOk;
  switch (trouble) {
    case Trouble::kNone:
      return true;
    case Trouble::kFailedTransfer: {
      Fault fault;
      fault.kind = FaultKind::FailedTransfer;
      fault.targets = kBulkTransfers;
      device->InjectFault(fault);
      return true;
    }
    case Trouble::kShortTransfer: {
      Fault fault;
      fault.kind = FaultKind::ShortTransfer;
      fault.targets = kBulkTransfers;
      fault.limit = 1;
      device->InjectFault(fault);
      return true;
    }
    case Trouble::kUnplugged:
      registry.Unplug(serial);
      return true;
    default:
      break;
  }
  bool shown = false;
  for (const auto& function : device->functions()) {
    shown |= function->WithFamily([&](Family& family) { return family.ShowTrouble(trouble); });
  }
  // When no family shows the state, the device stays cleared, as the reset above left it.
  if (!shown) {
    *status = wire::kBadRequest;
    *problem = "device \"" + Shown(serial) + "\" has no printer that shows " + TroubleName(trouble);
  }
  return shown;
}

ControlAnswer AnswerControlRequest(DeviceRegistry& registry, std::string_view text) {
  ControlAnswer answer;
  ControlRequest request;
  if (!ParseControlRequest(text, &request, &answer.text)) {
    answer.status = wire::kBadRequest;
    return answer;
  }
  if (SetTrouble(registry, request.serial, request.trouble, &answer.text, &answer.status)) {
    // On success the problem text is replaced by "SERIAL: state". On failure it keeps the reason
    // that SetTrouble gave.
    answer.text = request.serial + ": " + TroubleName(request.trouble);
  }
  return answer;
}

}  // namespace qx::sim
