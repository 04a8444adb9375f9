// The simulator's help says which library's printer search finds each family: this build's name
// stands there exactly where this build's model table names the family's ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "profile/build_profile.h"
#include "link/model_tables.h"
#include "sim/family_catalog.h"

// Each model-table row is matched on the vendor and product pair, and each family's help text must
// agree with the table.
QX_PRINTCTL_BEGIN
namespace {

// True when any row of UsbPrinterIDTable has both ids. Matching the product id alone is not
// enough.
bool TableNames(uint16_t vendorId, uint16_t productId) {
  return std::any_of(UsbPrinterIDTable.begin(), UsbPrinterIDTable.end(), [&](const UsbPrinterIDRow& row) {
    return row.vendorId == vendorId && row.productId == productId;
  });
}

TEST(SimulatorHelpTest, NamesThisBuildForTheFamiliesItsModelTableNames) {
  std::string build(BuildProfile::kLibraryName);
  // Keeps the library name up to its first dot, and the help text is searched for that stem.
  build.resize(build.find('.'));
  for (const std::string& name : sim::FamilyNames()) {
    const auto id = sim::FamilyProductId(name);
    // A family with no product id counts as not named, so its help must not mention this build.
    const bool named = id && TableNames(sim::FamilySearchVendorId(name), *id);
    const std::string foundBy = sim::FamilyFoundBy(name);
    EXPECT_EQ(foundBy.find(build) != std::string::npos, named) << name << ": " << foundBy;
    if (named) {
      // A family this build finds must not carry this marker string in its help.
      EXPECT_EQ(foundBy.find("Qorvane only"), std::string::npos) << name;
    }
  }
}

// The reverse check: every table row must be reachable through some family with the same product
// and search vendor ids.
TEST(SimulatorHelpTest, EveryDeviceOfTheModelTableHasAFamily) {
  for (const UsbPrinterIDRow& row : UsbPrinterIDTable) {
    const auto names = sim::FamilyNames();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return sim::FamilyProductId(name) == row.productId && sim::FamilySearchVendorId(name) == row.vendorId;
    })) << std::hex << row.vendorId << ":" << row.productId;
  }
}

}  // namespace
QX_PRINTCTL_END
