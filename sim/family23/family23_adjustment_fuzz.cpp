// A test-mode transfer of a 23-family host (the adjustment tool's), decoded as the printer reads it.
#include <cstdlib>
#include <span>

#include "sim/family23/family23_adjustment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> frame(data, size);
  const bool ofTheGroups = qx::sim::IsAdjustmentFrame23(frame);
  const auto command = qx::sim::DecodeAdjustment23(frame);
  if (command && !ofTheGroups) std::abort();
  if (command && command->kind == qx::sim::Adjustment23Kind::kWriteItem && (command->item < 1 || command->item > 3)) {
    std::abort();
  }
  return 0;
}
