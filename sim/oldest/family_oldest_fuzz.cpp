// Fuzzes the oldest series' printer whole: command blocks, pages, tables, plane and image data,
// read requests and print-outs, in any order. The first byte picks the printer id; then each transfer
// is a 16-bit length, high byte first, and that many bytes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "sim/family.h"
#include "sim/oldest/family_oldest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::sim;
  if (size < 1) return 0;
  FamilyOldest printer(static_cast<int16_t>(1 + data[0] % 6));
  printer.Update([](OldestPrinterState& s) { s.stageMs = 1; });
  FunctionIdentity identity;
  identity.serial = "FUZZ01";
  std::deque<uint8_t> bulkIn;
  std::span<const uint8_t> rest(data + 1, size - 1);
  while (rest.size() >= 2) {
    const size_t length = std::min<size_t>(static_cast<size_t>(rest[0] << 8 | rest[1]), rest.size() - 2);
    FamilyContext context(identity, bulkIn);
    printer.OnBulkOut(rest.subspan(2, length), context);
    printer.OnBulkInRead(64, context);
    // A reply is one of the fixed sizes, never more than a read request and the status.
    if (bulkIn.size() > 53 + 8) __builtin_trap();
    bulkIn.clear();
    rest = rest.subspan(2 + length);
  }
  const OldestPrinterState state = printer.state();
  if (state.pages.size() > kKeptOldest || state.images.size() > kKeptOldest || printer.pages().size() > kKeptOldest) {
    __builtin_trap();
  }
  return 0;
}
