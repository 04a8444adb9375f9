// Model 52's commands as the printer decodes them, and the printer's answers to them: any transfer is
// taken without a crash, a memory access the printer does is one whose block passed every check, and
// a reply always opens with the reply mark.
#include <cstdlib>

#include "platform/testing/fuzz/fuzz_input.h"
#include "sim/binary/binary_family_fuzz.h"
#include "sim/model52/family52.h"
#include "sim/model52/family52_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (const auto command = qx::sim::DecodeCommand52(bytes)) {
    using Kind = qx::sim::Command52Kind;
    if (command->kind == Kind::ItemQuery) {
      if (command->bytes.empty() || command->bytes.size() + 7 != size) std::abort();
      for (uint8_t code : command->bytes) {
        if (!qx::sim::ItemLength52(code)) std::abort();
      }
    }
    if ((command->kind == Kind::MemoryRead || command->kind == Kind::MemoryWrite) &&
        command->block.fault == qx::sim::AddressFault52::kNone) {
      const qx::sim::AddressBlock52& block = command->block;
      if (uint64_t{block.address} + block.length > qx::sim::AreaSize52(block.area)) std::abort();
      if (command->kind == Kind::MemoryWrite && command->bytes.size() != block.length) std::abort();
    }
  }
  qx::sim::FeedTwiceToAFreshPrinter<qx::sim::Family52>(bytes);
  return 0;
}
