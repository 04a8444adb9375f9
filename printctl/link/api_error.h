// Small helpers shared by the command sets and the print-data setters.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// The ErrorCode of an internal result: 0 -> 0, 2 -> 201, 3 -> 202, anything else 1.
int32_t ToApiError(int32_t result);

// high * 256 + (low modulo 256), for big-endian numbers in printer replies.
constexpr uint16_t MakeWord(int32_t high, int32_t low) {
  return static_cast<uint16_t>(static_cast<uint32_t>(high) * 256u + (static_cast<uint32_t>(low) & 0xFFu));
}

QX_PRINTCTL_END
