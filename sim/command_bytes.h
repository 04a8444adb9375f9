// The bytes that open the printers' commands and their replies.
#pragma once

#include <cstdint>

namespace qx::sim {

inline constexpr uint8_t kEsc = 0x1B;
// Every reply opens with this byte, then echoes the command's next bytes.
inline constexpr uint8_t kReplyMark = 0xE4;

}  // namespace qx::sim
