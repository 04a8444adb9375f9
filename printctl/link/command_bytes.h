// The bytes that open the commands of the printers' command sets and the replies to them.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

inline constexpr uint8_t kEsc = 0x1B;
inline constexpr uint8_t kReplyMark = 0xE4;

QX_PRINTCTL_END
