/*
 * Maps the names "4k-<printerID>" onto the models of Printer4kModels by exact string comparison,
 * scanning the list on each call. A name matches only the decimal id as std::to_string writes it,
 * so "4k-014" or "4K-14" find nothing.
 */
#include "sim/series4k/family4k_catalog.h"

#include "sim/series4k/family4k_models.h"

namespace qx::sim {

namespace {
std::string NameOf(const Printer4kModel& model) { return "4k-" + std::to_string(model.printerID); }

const Printer4kModel* ModelNamed(const std::string& name) {
  for (const Printer4kModel& m : Printer4kModels()) {
    if (NameOf(m) == name) return &m;
  }
  return nullptr;
}
}  // namespace

std::vector<std::string> Family4kNames() {
  std::vector<std::string> names;
  for (const Printer4kModel& m : Printer4kModels()) names.push_back(NameOf(m));
  return names;
}

std::shared_ptr<Family4k> MakeFamily4k(const std::string& name) {
  const Printer4kModel* model = ModelNamed(name);
  // Each call builds a new printer in its model's default state.
  return model ? std::make_shared<Family4k>(model->printerID) : nullptr;
}

std::optional<uint16_t> Family4kProductId(const std::string& name) {
  const Printer4kModel* model = ModelNamed(name);
  return model ? std::optional<uint16_t>(model->productId) : std::nullopt;
}

}  // namespace qx::sim
