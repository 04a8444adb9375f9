// How model 52 takes a print: the shared intake with its image header's fields at bytes 6..13 (after
// 00 09) and the hold flag at byte 14; its settings block gives the sheet's size at bytes 6..9.
#pragma once

#include <cstdint>

#include "sim/binary/binary_print_intake.h"

namespace qx::sim {

using Print52 = BinaryPrint;

inline constexpr ImageHeaderLayout kImageHeader52{6, 14};
inline constexpr size_t kSheetSizeAt52 = 6;

class PrintIntake52 : public BinaryPrintIntake {
 public:
  using Result = BinaryPrintIntake::Result;
  PrintIntake52() : BinaryPrintIntake(kImageHeader52) {}
};

}  // namespace qx::sim
