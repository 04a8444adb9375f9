// How model 2600 takes a print: the shared intake with its image header's fields at bytes 4..11 and
// the hold flag at byte 12. A header block that does not follow a settings block is the fix/print-out
// command, not an image header.
#pragma once

#include "sim/binary/binary_print_intake.h"

namespace qx::sim {

using Print2600 = BinaryPrint;

inline constexpr ImageHeaderLayout kImageHeader2600{4, 12};

class PrintIntake2600 : public BinaryPrintIntake {
 public:
  using Result = BinaryPrintIntake::Result;
  PrintIntake2600() : BinaryPrintIntake(kImageHeader2600) {}
};

}  // namespace qx::sim
