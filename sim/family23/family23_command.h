// Decoding of one bulk-out transfer of the 23 family into the command it carries, as the printer
// reads it: every command comes in a transfer of its own, of its exact length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qx::sim {

enum class Command23Kind {
  kJobStatus,
  kPrinterInfo,
  kCheckPrintSize,
  kMediaRemain,
  kErrorHistory,
  kSetSleep,
  kSetISerial,
  kSetInitialSettingP,
  kWakeUp,
  kInkSkip,
  kPreHeat,
  kPrintHeader,
};

struct Command23 {
  Command23Kind kind = Command23Kind::kWakeUp;
  // The deck character ('0', '1', '2') of the commands that name a deck; the setting byte of the
  // setting commands.
  uint8_t arg = 0;
  uint16_t jobNo = 0;                        // job status
  uint16_t sizeFirst = 0, sizeSecond = 0;    // size check: its two values in frame order
  bool matte = false;                        // size check: a matte pass follows
};

// Nothing for a transfer that is no command of the family, or a command with a wrong length or an
// argument the printer does not know.
std::optional<Command23> DecodeCommand23(std::span<const uint8_t> frame);

}  // namespace qx::sim
