/*
 * Checks that ApplyBandLUT sends each pixel byte through its own part of the table in both row
 * orders, leaves row padding alone, and refuses missing tables and bad records.
 */
#include "imaging/band_lut.h"

#include <gtest/gtest.h>

#include <random>

#include "imaging/filter_test_band.h"

namespace qx {
namespace {

using testing::Band24;

// A table whose three parts differ, so that a part applied to the wrong byte shows.
std::vector<uint8_t> DistinctTable() {
  std::vector<uint8_t> table(kLUTSize);
  for (int v = 0; v < 256; ++v) {
    // Reversal, halving and times seven modulo 256 map most values apart, so a part applied to the
    // wrong byte changes the result.
    table[v] = static_cast<uint8_t>(255 - v);            // red
    table[256 + v] = static_cast<uint8_t>(v / 2);        // green
    table[512 + v] = static_cast<uint8_t>((v * 7) & 255);  // blue
  }
  return table;
}

TEST(BandLutTest, EachByteTakesItsOwnPartOfTheTable) {
  const std::vector<uint8_t> table = DistinctTable();
  std::mt19937 rng(4);
  for (bool topDown : {true, false}) {
    Band24 band(613, 421, topDown, 3);  // large enough to run in strips
    band.FillRandom(rng, 255);
    const Band24 before = band;
    ASSERT_EQ(ApplyBandLUT(band.band(), table.data()), 1);
    bool same = true;
    for (int y = 0; y < band.height(); ++y)
      for (int x = 0; x < band.width(); ++x) {
        same = same && band.at(x, y, 0) == table[512 + before.at(x, y, 0)];
        same = same && band.at(x, y, 1) == table[256 + before.at(x, y, 1)];
        same = same && band.at(x, y, 2) == table[before.at(x, y, 2)];
      }
    EXPECT_TRUE(same);
    // Padding bytes between rows stay untouched.
    for (int y = 0; y < band.height(); ++y)
      for (int i = 0; i < 3; ++i) {
        // The stride is 613 x 3 + 3 = 1842 bytes; the three bytes after each row's 1839 pixel
        // bytes are padding.
        const size_t at = static_cast<size_t>(613 * 3 + 3) * y + 613 * 3 + i;
        EXPECT_EQ(band.Block()[at], before.Block()[at]);
      }
  }
}

TEST(BandLutTest, RefusesMissingTablesAndBadBands) {
  const std::vector<uint8_t> table = DistinctTable();
  Band24 band(2, 2, true);
  EXPECT_EQ(ApplyBandLUT(band.band(), nullptr), 0);
  EXPECT_EQ(ApplyBandLUT(nullptr, table.data()), 0);
  QXDBandImageParams bad = *band.band();
  bad.rowBytes = 0;
  EXPECT_EQ(ApplyBandLUT(&bad, table.data()), 0);
  // Five bytes cannot hold two 3-byte pixels.
  bad.rowBytes = -5;
  EXPECT_EQ(ApplyBandLUT(&bad, table.data()), 0);
  bad = *band.band();
  // A right edge of 0 against a left edge of 0 leaves no width, so the band is empty.
  bad.bounds.right = 0;
  EXPECT_EQ(ApplyBandLUT(&bad, table.data()), 0);
}

}  // namespace
}  // namespace qx
