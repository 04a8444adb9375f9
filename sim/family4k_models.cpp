#include "family4k_models.h"

#include <algorithm>
#include <iterator>

namespace qx::sim {

namespace {
constexpr Printer4kModel kModels[] = {
    {14, 5, 0, 0},        {15, 5, 0, 0},        {19, 8, 0, 0},        {131, 6, 0, 0},
    {141, 9, 'j', 0},     {151, 7, '^', 392},   {156, 7, 'V', 424},   {170, 10, '^', 0},
    {173, 10, 'V', 0},    {174, 10, 'P', 0},    {180, 12, 0, 0x1000}, {181, 13, 0, 0x0100},
    {182, 13, 0, 0x0200}, {183, 12, 0, 0x1001}, {184, 13, 0, 0x0101}, {185, 13, 0, 0x0201},
};
}  // namespace

std::span<const Printer4kModel> Printer4kModels() { return kModels; }

const Printer4kModel* FindPrinter4kModel(int16_t printerID) {
  const auto it = std::find_if(std::begin(kModels), std::end(kModels),
                               [printerID](const Printer4kModel& m) { return m.printerID == printerID; });
  return it == std::end(kModels) ? nullptr : &*it;
}

}  // namespace qx::sim
