// Fuzzes the 4k-series printer's print path whole: pages, tables, image headers, plane data,
// memory commands and print-outs, in any order. The first byte picks the model; then each transfer
// is a 16-bit length, high byte first, and that many bytes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "sim/family.h"
#include "sim/series4k/family4k.h"
#include "sim/series4k/family4k_models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::sim;
  if (size < 1) return 0;
  const std::span<const Printer4kModel> models = Printer4kModels();
  Family4k printer(models[data[0] % models.size()].printerID);
  printer.Update([](Printer4kState& s) { s.print.sheetTimeMs = 1; });
  FunctionIdentity identity;
  identity.serial = "FUZZ01";
  std::deque<uint8_t> bulkIn;
  std::span<const uint8_t> rest(data + 1, size - 1);
  while (rest.size() >= 2) {
    const size_t length = std::min<size_t>(static_cast<size_t>(rest[0] << 8 | rest[1]), rest.size() - 2);
    FamilyContext context(identity, bulkIn);
    printer.OnBulkOut(rest.subspan(2, length), context);
    // What a host would read: the replies must never grow without bound.
    if (bulkIn.size() > 4096) __builtin_trap();
    bulkIn.clear();
    rest = rest.subspan(2 + length);
  }
  const Print4kRecord record = printer.printRecord();
  if (record.prints.size() > kKeptPrints4k || record.refusals.size() > kKeptRefusals4k) __builtin_trap();
  return 0;
}
