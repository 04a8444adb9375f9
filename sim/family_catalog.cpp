/*
 * Maps the family names used in configuration to factories and to the USB ids the printer searches
 * use. MakeFamily tries the fixed list first, then the 23 and 4k catalogs, then the generated
 * names oldest-1 to oldest-6, and FamilyNames lists them in that same order. FamilyProductId,
 * FamilySearchVendorId and FamilyFoundBy work from the name alone and never make a family.
 */
#include "sim/family_catalog.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "sim/echo_family.h"
#include "sim/family23/family23_catalog.h"
#include "sim/model16/family16.h"
#include "sim/model2600/family2600.h"
#include "sim/model52/family52.h"
#include "sim/oldest/family_oldest.h"
#include "sim/series4k/family4k_catalog.h"
#include "sim/sorter/family_sorter.h"

namespace qx::sim {

namespace {
// The oldest series' printers answer under their printer id as product id.
constexpr int16_t kOldestFirst = 1;
constexpr int16_t kOldestLast = 6;
// Matches only the exact spellings oldest-1 through oldest-6; oldest-01 and oldest-7 give nothing.
std::optional<int16_t> OldestNamed(const std::string& name) {
  for (int16_t id = kOldestFirst; id <= kOldestLast; ++id) {
    if (name == "oldest-" + std::to_string(id)) return id;
  }
  return std::nullopt;
}

using Factory = std::function<std::shared_ptr<Family>()>;

const std::vector<std::pair<std::string, Factory>>& Catalog() {
  // The list is built once, on first use, and each factory makes a new family per call, so two
  // devices with the same name never share one.
  static const std::vector<std::pair<std::string, Factory>> catalog = {
      {"echo", [] { return std::make_shared<EchoFamily>(); }},
      {kSorterFamilyName, [] { return std::make_shared<FamilySorter>(); }},
      {kFamilyName16, [] { return std::make_shared<Family16>(); }},
      {kFamilyName16Second,
       [] {
         // The second build differs from the default model 16 family only in its state's kind.
         Printer16State state;
         state.kind = Printer16Kind::kSecondBuild;
         return std::make_shared<Family16>(state);
       }},
      {kFamilyName2600, [] { return std::make_shared<Family2600>(); }},
      {kFamilyName52, [] { return std::make_shared<Family52>(); }},
  };
  return catalog;
}
}  // namespace

std::shared_ptr<Family> MakeFamily(const std::string& name) {
  for (const auto& [n, make] : Catalog()) {
    if (n == name) return make();
  }
  // The fixed list wins over the other catalogs when a name appears in both.
  if (auto printer23 = MakeFamily23(name)) return printer23;
  if (auto printer4k = MakeFamily4k(name)) return printer4k;
  if (auto id = OldestNamed(name)) return std::make_shared<FamilyOldest>(*id);
  return nullptr;
}

std::optional<uint16_t> FamilyProductId(const std::string& name) {
  if (name == kSorterFamilyName) return kSorterProductId;
  if (name == kFamilyName16 || name == kFamilyName16Second) return kProductId16;
  if (name == kFamilyName2600) return kProductId2600;
  if (name == kFamilyName52) return kProductId52;
  if (auto id = Family23ProductId(name)) return id;
  // The oldest series serves its printer id as its product id, so oldest-3 serves 3.
  if (auto id = OldestNamed(name)) return static_cast<uint16_t>(*id);
  // The last resort: whatever the 4k catalog answers, including nothing for a name it does not
  // know.
  return Family4kProductId(name);
}

uint16_t FamilySearchVendorId(const std::string& name) {
  // Only the two model 16 names search under model 16's vendor id; every other name, known or not,
  // gets the default.
  return name == kFamilyName16 || name == kFamilyName16Second ? kVendorId16 : kDefaultVendorId;
}

std::string FamilyFoundBy(const std::string& name) {
  // The product ids the printer-control libraries' model tables name, at FamilySearchVendorId.
  static constexpr uint16_t kFendralIds[] = {0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0014,
                                             0x0015, 0x0019, 0x0131, 0x0141, 0x0151, 0x0170, 0x0180,
                                             0x1000, 0x2100, 0x2140, 0x2300, 0x0025, 0x0050, 0x0045};
  static constexpr uint16_t kPelvantIds[] = {0x2140};
  const std::optional<uint16_t> id = FamilyProductId(name);
  // False when the name has no product id, so such a name falls through to the last answer.
  const auto named = [&](const auto& ids) { return id && std::find(std::begin(ids), std::end(ids), *id) != std::end(ids); };
  // Checked first because 0x2140 is in both lists and must give the two-library answer.
  if (named(kPelvantIds)) return "Fendral, Pelvant";
  if (named(kFendralIds)) return "Fendral";
  return "Qorvane only";
}

std::vector<std::string> FamilyNames() {
  std::vector<std::string> names;
  for (const auto& entry : Catalog()) names.push_back(entry.first);
  for (const std::string& name : Family23Names()) names.push_back(name);
  for (const std::string& name : Family4kNames()) names.push_back(name);
  for (int16_t id = kOldestFirst; id <= kOldestLast; ++id) names.push_back("oldest-" + std::to_string(id));
  return names;
}

}  // namespace qx::sim
