// Model 2600's commands as the printer decodes them, and the printer's answers to them: any transfer
// is taken without a crash, and a reply always opens with the reply mark.
#include <cstdlib>

#include "platform/testing/fuzz/fuzz_input.h"
#include "sim/binary/binary_family_fuzz.h"
#include "sim/model2600/family2600.h"
#include "sim/model2600/family2600_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (const auto command = qx::sim::DecodeCommand2600(bytes)) {
    if (command->kind == qx::sim::Command2600Kind::ItemQuery) {
      if (command->items.empty() || command->items.size() + 5 != size) std::abort();
      for (uint8_t code : command->items) {
        if (!qx::sim::ItemLength2600(code)) std::abort();
      }
    }
  }
  qx::sim::FeedTwiceToAFreshPrinter<qx::sim::Family2600>(bytes);
  return 0;
}
