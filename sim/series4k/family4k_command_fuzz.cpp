// One bulk-out transfer of a 4k-series host, decoded as the printer reads it.
#include <cstdlib>
#include <span>

#include "sim/series4k/family4k_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> transfer(data, size);
  const qx::sim::Command4k command = qx::sim::DecodeCommand4k(transfer);
  // The body lies within the transfer.
  if (!command.body.empty() &&
      (command.body.data() < data || command.body.data() + command.body.size() > data + size)) {
    std::abort();
  }
  return 0;
}
