/*
 * Turns one bulk-out transfer into a Command23 by its exact frame shape. DecodeCommand23 checks
 * the leading ESC and the minimum length, then sends the query group to DecodeQuery. It takes a
 * print header only at its full length. Any other transfer of exactly kShortFrame bytes goes to
 * DecodeShort, which picks the command by group and operation. A mismatch in length, sub-byte or
 * argument yields nothing.
 */
#include "sim/family23/family23_command.h"

#include "sim/family23/family23_layout.h"

namespace qx::sim {

namespace {

using namespace family23;

// '0' stands for both decks and is allowed only where bothAllowed is set.
bool IsDeckChar(uint8_t c, bool bothAllowed) { return c == '1' || c == '2' || (bothAllowed && c == '0'); }
bool IsSwitch(uint8_t c) { return c == kSwitchOn || c == kSwitchOff; }
// Big-endian: bytes 0x07 and 0x48 give 1864.
uint16_t Big16(std::span<const uint8_t> f, size_t at) { return static_cast<uint16_t>(f[at] << 8 | f[at + 1]); }

std::optional<Command23> WithArg(Command23Kind kind, uint8_t arg, bool valid) {
  if (!valid) return std::nullopt;
  Command23 c;
  c.kind = kind;
  c.arg = arg;
  return c;
}

std::optional<Command23> DecodeQuery(std::span<const uint8_t> f) {
  const uint8_t op = f[2];
  if (op == kJobStatus) {
    // Job status has its own frame length and sub-byte; the job number is the big-endian pair at
    // bytes 4 and 5, so 0x01, 0x02 gives 258.
    if (f.size() != kJobStatusFrame || f[3] != kJobStatusSub) return std::nullopt;
    Command23 c;
    c.kind = Command23Kind::kJobStatus;
    c.jobNo = Big16(f, 4);
    return c;
  }
  if (op == kCheckPrintSize) {
    // Bytes 3 and 9 must be zero and byte 8 either zero or the matte mark; anything else rejects
    // the check.
    if (f.size() != kCheckPrintSizeFrame || f[3] != 0 || f[9] != 0) return std::nullopt;
    if (f[8] != 0 && f[8] != kMatteFollows) return std::nullopt;
    Command23 c;
    c.kind = Command23Kind::kCheckPrintSize;
    c.sizeFirst = Big16(f, 4);
    c.sizeSecond = Big16(f, 6);
    c.matte = f[8] == kMatteFollows;
    return c;
  }
  // The remaining queries are short frames; an unknown operation yields nothing.
  if (f.size() != kShortFrame) return std::nullopt;
  if (op == kPrinterInfo) return WithArg(Command23Kind::kPrinterInfo, f[3], IsDeckChar(f[3], true));
  if (op == kMediaRemain) return WithArg(Command23Kind::kMediaRemain, f[3], IsDeckChar(f[3], false));
  return std::nullopt;
}

std::optional<Command23> DecodeShort(std::span<const uint8_t> f) {
  const uint8_t group = f[1], op = f[2], arg = f[3];
  switch (group) {
    case kHistoryGroup:
      return WithArg(Command23Kind::kErrorHistory, arg, op == kErrorHistory && IsDeckChar(arg, false));
    case kSettingGroup:
      // Any sleep byte is taken as it stands.
      if (op == kSetSleep) return WithArg(Command23Kind::kSetSleep, arg, true);
      if (op == kSetISerial) return WithArg(Command23Kind::kSetISerial, arg, IsSwitch(arg));
      if (op == kSetInitialP) return WithArg(Command23Kind::kSetInitialSettingP, arg, IsSwitch(arg));
      return std::nullopt;
    case kActionGroup:
      // Wake-up needs its second mark as the argument byte, and the command carries 0 in its
      // place.
      if (op == kWakeUp1) return WithArg(Command23Kind::kWakeUp, 0, arg == kWakeUp2);
      if (op == kInkSkip) return WithArg(Command23Kind::kInkSkip, arg, IsDeckChar(arg, true));
      if (op == kPreHeat) return WithArg(Command23Kind::kPreHeat, arg, IsDeckChar(arg, true));
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Command23> DecodeCommand23(std::span<const uint8_t> f) {
  if (f.size() < kShortFrame || f[0] != kEsc) return std::nullopt;
  if (f[1] == kQueryGroup) return DecodeQuery(f);
  if (f[1] == kPrintGroup) {
    // The print header keeps f[3] as its argument; a print-group frame of any other operation or
    // length is no command.
    return WithArg(Command23Kind::kPrintHeader, f[3], f[2] == kPrintHeader && f.size() == kPrintHeaderFrame);
  }
  if (f.size() != kShortFrame) return std::nullopt;
  return DecodeShort(f);
}

}  // namespace qx::sim
