// Transfers of any content through the simulated sorter's decoder and its state: nothing may read
// past the transfer or crash, and whatever the sorter takes keeps within its limits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <span>

#include "sim/sorter/family_sorter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::sim;
  const std::span<const uint8_t> transfer(data, size);
  const SorterCommand command = DecodeSorterCommand(transfer);
  if (command.lines.size() > kSorterMaxLines) std::abort();
  for (const std::string& line : command.lines) {
    if (line.size() > kSorterMaxLineLength) std::abort();
  }

  // The same bytes as a run of transfers to one sorter, split where a byte says.
  FamilySorter sorter;
  FunctionIdentity identity;
  std::deque<uint8_t> pending;
  FamilyContext context(identity, pending);
  size_t at = 0;
  while (at < size) {
    const size_t length = std::min<size_t>(size - at, 1 + data[at] % 104);
    sorter.OnBulkOut(transfer.subspan(at, length), context);
    at += length;
  }
  if (sorter.state().jobs.size() > kSorterJobCapacity || pending.size() % 8 != 0) std::abort();
  return 0;
}
