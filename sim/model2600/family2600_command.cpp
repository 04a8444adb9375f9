/*
 * Turns one bulk-out transfer into a model 2600 command. It tries each known prefix in turn and
 * then checks that transfer's exact length. A transfer that matches no prefix, or has the wrong
 * length, gives nullopt. ItemLength2600 sets the reply length of each item code and is also the
 * list of codes a query may ask for.
 */
#include "sim/model2600/family2600_command.h"

#include "sim/binary/binary_command.h"

namespace qx::sim {

// Family2600::ItemValue pads or cuts each value to these lengths, so changing one changes the
// reply layout.
std::optional<uint32_t> ItemLength2600(uint8_t code) {
  switch (code) {
    case 0x06: return 8;   // serial number
    case 0x2A: return 10;  // media: type, sub-type, ..., sheets left at 6..7
    case 0x34: return 2;   // paper left
    case 0x16: return 2;   // error code
    case 0x17: return 11;  // error detail, state at 9, detail at 10
    case 0x1F: return 1;   // warning
    case 0x97: return 2;   // next job number
    case 0x45:
    case 0x3F: return 4;   // counters
    case 0x0C:
    case 0x0E:
    case 0x0D: return 8;   // firmware versions, six characters and two more
    case 0x83: return 2;   // serial reporting
    case 0x85: return 2;   // sleep time
    case 0x1A: return 1;   // menu shown
    case 0x1E: return 1;   // asleep
    default: return std::nullopt;
  }
}

std::optional<Command2600> DecodeCommand2600(std::span<const uint8_t> data) {
  if (StartsWith(data, {0x1B, 0x47, 0x44, 0x30})) {
    // Byte 4 is the item count. It must be nonzero and must equal the number of bytes after it: 1B
    // 47 44 30 02 16 17 has 7 bytes, which is 5 + 2.
    if (data.size() < 5 || data[4] == 0 || data.size() != 5u + data[4]) return std::nullopt;
    Command2600 c{Command2600Kind::ItemQuery, {data.begin() + 5, data.end()}};
    for (uint8_t code : c.items) {
      // One unknown code refuses the whole query, so Serve never sees a code that has no length.
      if (!ItemLength2600(code)) return std::nullopt;
    }
    return c;
  }
  if (StartsWith(data, {0x1B, 0x47, 0x44, 0x31})) {
    if (data.size() != 6) return std::nullopt;
    // The job number is the word at bytes 4 and 5.
    return Command2600{Command2600Kind::JobStatus, {}, BigWord(data, 4)};
  }
  if (StartsWith(data, {0x1B, 0x47, 0x44, 0x33})) {
    if (data.size() != 24) return std::nullopt;
    // Only the 18 bytes after the prefix are kept; the last two bytes are not checked.
    return Command2600{Command2600Kind::MemoryStatus, {data.begin() + 4, data.begin() + 22}};
  }
  if (StartsWith(data, {0x1B, 0x47, 0x48, 0x31})) {
    if (data.size() != 4) return std::nullopt;
    return Command2600{Command2600Kind::ErrorHistory};
  }
  if (StartsWith(data, {0x1B, 0x61, 0x36, 0x30, 0x45, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00})) {
    if (data.size() != 15) return std::nullopt;
    // The value is the fourteenth-index byte, which is the last one.
    return Command2600{Command2600Kind::SetSerial, {}, data[14]};
  }
  if (StartsWith(data, {0x1B, 0x53, 0x44, 0x31, 0x85, 0x00})) {
    if (data.size() != 8) return std::nullopt;
    return Command2600{Command2600Kind::SetSleep, {}, BigWord(data, 6)};
  }
  if (StartsWith(data, {0x1B, 0x76, 0x4D})) {
    // Only 0 or 1 is accepted as the on byte.
    if (data.size() != 4 || data[3] > 1) return std::nullopt;
    return Command2600{Command2600Kind::SetMaintenance, {}, data[3]};
  }
  if (StartsWith(data, {0x1B, 0x45, 0x57, 0x55})) {
    if (data.size() != 4) return std::nullopt;
    return Command2600{Command2600Kind::WakeUp};
  }
  if (IsCancelCommand(data)) return Command2600{Command2600Kind::Cancel};
  // The settings and header blocks carry the whole transfer, so the intake and Serve can read any
  // byte of it.
  if (IsSettingsBlock(data)) return Command2600{Command2600Kind::SettingsBlock, {data.begin(), data.end()}};
  if (IsImageHeaderBlock(data)) {
    return Command2600{Command2600Kind::HeaderBlock, {data.begin(), data.end()}};
  }
  return std::nullopt;
}

}  // namespace qx::sim
