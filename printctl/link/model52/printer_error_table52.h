// Model 52 reports its errors in its own numbering; this table turns them into the library's codes.
#pragma once

#include <array>
#include <cstdint>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

// A number matches the row when (number AND mask) = (row number AND mask).
struct PrinterErrorRow52 {
  uint16_t number;
  uint16_t mask;
  uint16_t result;
};

// In the order they are tried; the first match wins.
extern const std::array<PrinterErrorRow52, 79> PrinterErrorTable52;

QX_PRINTCTL_END
