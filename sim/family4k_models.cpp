/*
 * Holds the fixed table of 4k-series models and finds a model by its printer id.
 */
#include "family4k_models.h"

#include <algorithm>
#include <iterator>

namespace qx::sim {

namespace {
// The first field is the printer id, and no id repeats, so a lookup's first match is the only one.
constexpr Printer4kModel kModels[] = {
    {14, 5, 0, 0, 0x0014},          {15, 5, 0, 0, 0x0015},          {19, 8, 0, 0, 0x0019},
    {131, 6, 0, 0, 0x0131},         {141, 9, 'j', 0, 0x0141},       {151, 7, '^', 392, 0x0151},
    {156, 7, 'V', 424, 0x0151},     {170, 10, '^', 0, 0x0170},      {173, 10, 'V', 0, 0x0170},
    {174, 10, 'P', 0, 0x0170},      {180, 12, 0, 0x1000, 0x0180},   {181, 13, 0, 0x0100, 0x0180},
    {182, 13, 0, 0x0200, 0x0180},   {183, 12, 0, 0x1001, 0x0180},   {184, 13, 0, 0x0101, 0x0180},
    {185, 13, 0, 0x0201, 0x0180},
};
}  // namespace

std::span<const Printer4kModel> Printer4kModels() { return kModels; }

// A linear search that returns a pointer into the static table, valid for the program's whole run,
// or null for an unknown id.
const Printer4kModel* FindPrinter4kModel(int16_t printerID) {
  const auto it = std::find_if(std::begin(kModels), std::end(kModels),
                               [printerID](const Printer4kModel& m) { return m.printerID == printerID; });
  return it == std::end(kModels) ? nullptr : &*it;
}

}  // namespace qx::sim
