/*
 * Holds the fixed table of 4k-series models and the two lookups over it. Printer4kModels returns
 * the whole table as a span; FindPrinter4kModel scans it for one printer id and returns a pointer
 * into the static table, or null when the id is not listed.
 */
#include "sim/series4k/family4k_models.h"

#include <algorithm>
#include <iterator>

namespace qx::sim {

namespace {
// Kept in printer-id order, as the header promises. Models sharing a product id (0x0017, 0x0151,
// 0x0170, 0x0180) differ only in kind character and model code; models listed without a device-ID
// text get null.
constexpr Printer4kModel kModels[] = {
    {14, 5, 0, 0, 0x0014, "MDL:QX4000D ;CLS:PRINTER;"},
    {15, 5, 0, 0, 0x0015, "MDL:QX4000AM;CLS:PRINTER;"},
    {16, 6, 0, 0, 0x0016, "MDL:QX4140D ;CLS:PRINTER;"},
    {17, 7, '_', 396, 0x0017, "MDL:QX4620D ;CLS:PRINTER;"},
    {18, 7, 'Y', 404, 0x0017, "MDL:QX4620DZ;CLS:PRINTER;"},
    {19, 8, 0, 0, 0x0019, "MDL:QX1460DA;CLS:PRINTER;"},
    {20, 9, 'k', 0, 0x0020, "MDL:QX4390D ;CLS:PRINTER;"},
    {22, 10, '_', 0, 0x0022, "MDL:QX4700D ;CLS:PRINTER;"},
    {26, 13, 0, 0x1003, 0x0026, "MDL:QX47__D ;CLS:PRINTER;"},
    {131, 6, 0, 0, 0x0131},
    {141, 9, 'j', 0, 0x0141},
    {151, 7, '^', 392, 0x0151},
    {156, 7, 'V', 424, 0x0151},
    {170, 10, '^', 0, 0x0170},
    {173, 10, 'V', 0, 0x0170},
    {174, 10, 'P', 0, 0x0170},
    {180, 12, 0, 0x1000, 0x0180},
    {181, 13, 0, 0x0100, 0x0180},
    {182, 13, 0, 0x0200, 0x0180},
    {183, 12, 0, 0x1001, 0x0180},
    {184, 13, 0, 0x0101, 0x0180},
    {185, 13, 0, 0x0201, 0x0180},
};}  // namespace

std::span<const Printer4kModel> Printer4kModels() { return kModels; }

const Printer4kModel* FindPrinter4kModel(int16_t printerID) {
  const auto it = std::find_if(std::begin(kModels), std::end(kModels),
                               [printerID](const Printer4kModel& m) { return m.printerID == printerID; });
  // The pointer refers to the static table, so it stays valid for the life of the program.
  return it == std::end(kModels) ? nullptr : &*it;
}

}  // namespace qx::sim
