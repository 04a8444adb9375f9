/*
 * Names each 4k-series model "4k-" plus its printer id, such as "4k-141", and makes a family for a
 * name by searching the model table; an unknown name gives null.
 */
#include "family4k_catalog.h"

#include "family4k_models.h"

namespace qx::sim {

namespace {
std::string NameOf(const Printer4kModel& model) { return "4k-" + std::to_string(model.printerID); }
}  // namespace

std::vector<std::string> Family4kNames() {
  std::vector<std::string> names;
  for (const Printer4kModel& m : Printer4kModels()) names.push_back(NameOf(m));
  return names;
}

std::shared_ptr<Family4k> MakeFamily4k(const std::string& name) {
  for (const Printer4kModel& m : Printer4kModels()) {
    if (NameOf(m) == name) return std::make_shared<Family4k>(m.printerID);
  }
  return nullptr;
}

}  // namespace qx::sim
