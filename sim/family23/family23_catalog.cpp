/*
 * Maps configuration names to 23-family printer units and to their USB product ids. One list of
 * name and printer-id pairs is built once, on first use. Each lookup walks that list and takes the
 * first matching name. From that id's configuration it then builds a fresh Family23 or reads the
 * line's product id.
 */
#include "sim/family23/family23_catalog.h"

#include <optional>

namespace qx::sim {

namespace {

const char* LineName(Line23 line) {
  switch (line) {
    case Line23::k23: return "23";
    case Line23::kR85: return "r85";
    case Line23::k41: return "41";
  }
  // Reached only for a value outside the three lines.
  return "";
}

// The unit each line's plain name stands for: the one whose printer id the USB ids give.
bool IsFamilyId(int printerId) { return printerId == 2100 || printerId == 2140 || printerId == 2300; }

struct Named {
  std::string name;
  int printerId;
};

const std::vector<Named>& Names() {
  static const std::vector<Named> names = [] {
    std::vector<Named> all;
    for (int id : Printer23Config::UnitPrinterIds()) {
      const Line23 line = Printer23Config::ForPrinterId(id)->line;
      // A family id adds the plain line name ahead of its qualified name; for example, 2140 gives
      // "r85" and then "r85-2140".
      if (IsFamilyId(id)) all.push_back({LineName(line), id});
      all.push_back({std::string(LineName(line)) + "-" + std::to_string(id), id});
    }
    return all;
  }();
  return names;
}

}  // namespace

std::vector<std::string> Family23Names() {
  std::vector<std::string> names;
  for (const Named& n : Names()) names.push_back(n.name);
  return names;
}

std::shared_ptr<Family23> MakeFamily23(const std::string& name) {
  for (const Named& n : Names()) {
    if (n.name == name) return std::make_shared<Family23>(*Printer23Config::ForPrinterId(n.printerId));
  }
  return nullptr;
}

std::optional<uint16_t> Family23ProductId(const std::string& name) {
  for (const Named& n : Names()) {
    if (n.name == name) return ProductIdOf(Printer23Config::ForPrinterId(n.printerId)->line);
  }
  return std::nullopt;
}

}  // namespace qx::sim
