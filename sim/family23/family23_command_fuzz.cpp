// One bulk-out transfer of a 23-family host, decoded as the printer reads it.
#include <cstdlib>
#include <span>

#include "sim/family23/family23_adjustment.h"
#include "sim/family23/family23_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> frame(data, size);
  const auto command = qx::sim::DecodeCommand23(frame);
  // A command is an ESC command of a few bytes, or the whole print header.
  if (command && (size < 4 || data[0] != 0x1B)) std::abort();
  if (command && command->kind == qx::sim::Command23Kind::kPrintHeader && size != 512) std::abort();
  return 0;
}
