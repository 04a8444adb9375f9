// The second build's model tables: its own numbering of the printer models.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "link/model_tables.h"
#include "sim/family_catalog.h"

namespace qx::printctl {
namespace {

TEST(SecondModelTablesTest, SeriesFollowTheSecondBuildsNumbering) {
  const struct {
    int16_t printerID;
    int16_t seriesID;
  } cases[] = {
      {1, 0},   {5, 4},   {14, 5},    {15, 5},    {16, 6},    {17, 7},  {18, 7},  {19, 8},  {20, 9},
      {22, 10}, {6, 11},  {25, 12},   {26, 13},   {31, 14},   {34, 14}, {35, 15}, {38, 15}, {2140, 15},
      {2143, 15}, {44, 16}, {2100, -1}, {131, -1}, {1000, -1}, {45, -1}, {50, -1}, {0, -1}, {21, -1},
  };
  // Each id is matched against the series ranges. 2140 falls in {2140, 2143}, so it shares series
  // 15 with 35 to 38. 21, 45, 131 and 2100 fall between ranges and give -1.
  for (const auto& c : cases) EXPECT_EQ(GetSeriesID(c.printerID), c.seriesID) << c.printerID;
}

TEST(SecondModelTablesTest, OnlyTheOlderModelsHaveCapabilityRows) {
  // Rows 1 to 6 as the full build has them; the 4k models only the QXU4 column.
  EXPECT_EQ(GetPrinterCapability(1, kCapPrinterNumber), 1);
  EXPECT_EQ(GetPrinterCapability(3, kCapExtendedStatus), 1);
  EXPECT_EQ(GetPrinterCapability(6, kCapServedByQXUX), 1);
  for (int16_t id : {14, 15, 16, 17, 18, 19, 20, 22, 26}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(GetPrinterCapability(id, kCapServedByQXU4), 1);
    for (int16_t column = 0; column < kCapServedByQXU4; ++column) EXPECT_EQ(GetPrinterCapability(id, column), 0);
  }
  // Six older rows plus nine 4k rows make the 15.
  EXPECT_EQ(PrinterCapabilityTable.size(), 15u);
  // An id with no row reads 0 in every column.
  EXPECT_EQ(GetPrinterCapability(131, kCapServedByQXU4), 0);
}

TEST(SecondModelTablesTest, TheUsbIdSearchKnowsOnlyTheAdjustedModelsFamily) {
  ASSERT_EQ(UsbPrinterIDTable.size(), 1u);
  // VID and PID pick the single row, and the trailing REV part does not stop the match. The row
  // answers with family id 35, not 2140.
  EXPECT_EQ(GetPrinterIDFromDeviceId("USB\\VID_7F3E&PID_2140&REV_0100"), 35);
  // Any other PID, even under the same vendor, gives -1.
  EXPECT_EQ(GetPrinterIDFromDeviceId("USB\\VID_7F3E&PID_0014"), -1);
  EXPECT_EQ(GetPrinterIDFromDeviceId("USB\\VID_7F3E&PID_2100"), -1);
}

TEST(SecondModelTablesTest, VariantsAndCodesTellTheExactModel) {
  const struct {
    int16_t printerID;
    char kind;
    int16_t exact;
  } kinds[] = {
      {17, '_', 17}, {18, 'Y', 18}, {20, 'k', 20}, {22, '_', 22}, {17, 'Y', 0},
      {20, '_', 0},  {141, 'j', 0}, {151, '^', 0}, {26, '_', 0},
  };
  // A variant is told only by the one letter paired with its id, so 17 with 'Y' or 26 with '_'
  // gives 0.
  for (const auto& c : kinds) EXPECT_EQ(GetVariantPrinterID(c.printerID, c.kind), c.exact) << c.printerID;
  for (int16_t id : {17, 20, 22}) EXPECT_TRUE(HasPrinterVariants(id));
  for (int16_t id : {18, 141, 26, 35}) EXPECT_FALSE(HasPrinterVariants(id));

  // 0x1103 and 0x1E03 both have a top nibble of 1 and a low byte of 3, so both give 26. 0x1104
  // fails on its low byte 4, and 0x2103 on its top nibble 2.
  EXPECT_EQ(GetVariantPrinterIDFromCode(0x1103), 26);
  EXPECT_EQ(GetVariantPrinterIDFromCode(0x1E03), 26);
  EXPECT_EQ(GetVariantPrinterIDFromCode(0x1104), 0);
  EXPECT_EQ(GetVariantPrinterIDFromCode(0x2103), 0);
  EXPECT_EQ(GetVariantPrinterIDFromCode(0x1000), 0);

  // Each code row pairs one model with one code, so 17 with 404 is refused.
  EXPECT_TRUE(IsExpectedPrinterCode(17, 396));
  EXPECT_TRUE(IsExpectedPrinterCode(18, 404));
  EXPECT_FALSE(IsExpectedPrinterCode(17, 404));
  EXPECT_FALSE(IsExpectedPrinterCode(151, 392));
}

TEST(SecondModelTablesTest, TwoFrameModelsAreThoseOfTheirSeries) {
  // 14 to 18, 22, 25 and 26 lie in series 5, 6, 7, 10, 12 and 13. The single-frame list also holds
  // 50, which has no series at all.
  for (int16_t id : {14, 15, 16, 17, 18, 22, 25, 26}) EXPECT_EQ(GetFrameCount(id), 2) << id;
  for (int16_t id : {1, 6, 19, 20, 31, 35, 44, 50}) EXPECT_EQ(GetFrameCount(id), 1) << id;
}

// The simulator's help names Pelvant exactly for the families whose ids its table names.
TEST(SecondModelTablesTest, TheSimulatorsHelpNamesPelvantForTheFamiliesOfItsTable) {
  for (const std::string& name : sim::FamilyNames()) {
    const auto id = sim::FamilyProductId(name);
    // A family counts as named only when both its search vendor id and its product id match a row,
    // and a family without a product id never does.
    const bool named = id && std::any_of(UsbPrinterIDTable.begin(), UsbPrinterIDTable.end(), [&](const auto& row) {
                         return row.vendorId == sim::FamilySearchVendorId(name) && row.productId == *id;
                       });
    EXPECT_EQ(sim::FamilyFoundBy(name).find("Pelvant") != std::string::npos, named) << name;
  }
}

}  // namespace
}  // namespace qx::printctl
