// The neutral colour tables that ship until calibrated ones replace them.
#include <gtest/gtest.h>

#include <random>

#include "data/generators/color_tables.h"
#include "imaging/color_conv_3d.h"
#include "imaging/color_resources.h"
#include "imaging/color_table_3d_loader.h"
#include "imaging/color_tbl_conv.h"
#include "imaging/color_test_resources.h"
#include "imaging/filter_test_band.h"
#include "platform/files.h"
#include "platform/module.h"

namespace qx {
namespace {

using testing::Band24;

// Greys up to 248 are expected back unchanged; levels 249 to 255 are expected one level lower.
TEST(NeutralColorTablesTest, TheIdentityGridKeepsColoursUpTo248) {
  const std::vector<uint8_t> grid = data::IdentityColorTable3D();
  ASSERT_EQ(grid.size(), kColorTable3DSize);
  CColorConv3D conv;
  ASSERT_TRUE(conv.LoadTable(grid.data()));
  for (int v = 0; v < 256; ++v) {
    uint8_t r = static_cast<uint8_t>(v), g = r, b = r;
    conv.ConvertPixel(&r, &g, &b);
    const int expected = v <= 248 ? v : v - 1;
    EXPECT_EQ(r, expected) << v;
    EXPECT_EQ(g, expected) << v;
    EXPECT_EQ(b, expected) << v;
  }
  std::mt19937 rng(14);
  for (int i = 0; i < 1000; ++i) {
    // Every channel is drawn below 249, the range in which the identity grid is expected to be
    // exact.
    const uint8_t r0 = static_cast<uint8_t>(rng() % 249), g0 = static_cast<uint8_t>(rng() % 249),
                  b0 = static_cast<uint8_t>(rng() % 249);
    uint8_t r = r0, g = g0, b = b0;
    conv.ConvertPixel(&r, &g, &b);
    ASSERT_EQ(r, r0);
    ASSERT_EQ(g, g0);
    ASSERT_EQ(b, b0);
  }
}

class NeutralTableSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These are the familiar BT.601 luminance and colour-difference coefficients; each is built
    // into a 768-entry 16-bit weight table.
    resources_.Add(kLuminanceWeightsId, data::WeightTable(0.299, 0.587, 0.114));
    resources_.Add(kBlueDifferenceWeightsId, data::WeightTable(0.1687, 0.3313, 0.5));
    resources_.Add(kRedDifferenceWeightsId, data::WeightTable(0.5, 0.4187, 0.0813));
    const int firsts[3] = {kTableSet0FirstId, kTableSet1FirstId, kTableSet2FirstId};
    for (int set = 0; set < 3; ++set) {
      // Set 2 is built with argument -1 and sets 0 and 1 with 0; the greys test expects set 2 to
      // return green one level lower.
      auto tables = data::TableSet(set == 2 ? -1 : 0);
      for (int i = 0; i < 6; ++i) resources_.Add(firsts[set] + i, std::move(tables[static_cast<size_t>(i)]));
    }
  }
  testing::TestResources resources_;
};

TEST_F(NeutralTableSetsTest, GreysComeBackAsTheyWentIn) {
  const auto set0 = data::TableSet(0);
  EXPECT_EQ(set0[0][128 * 256 + 128], 127);
  // Table 1 of set 0 returns the row index y at column 127.
  for (int y = 0; y < 256; ++y) ASSERT_EQ(set0[1][y * 256 + 127], y);

  for (int16_t type : {0, 1, 2}) {
    Band24 band(256, 1, true);
    for (int x = 0; x < 256; ++x)
      for (int ch = 0; ch < 3; ++ch) band.at(x, 0, ch) = static_cast<uint8_t>(x);
    CColorTblConv conv;
    ASSERT_TRUE(conv.DoColConvert(band.band(), type));
    for (int x = 0; x < 256; ++x) {
      EXPECT_EQ(band.at(x, 0, 0), x) << type;
      // Type 2 lowers green by one, held at 0 for black.
      EXPECT_EQ(band.at(x, 0, 1), type == 2 ? std::max(x - 1, 0) : x) << type;
      EXPECT_EQ(band.at(x, 0, 2), x) << type;
    }
  }
}

TEST_F(NeutralTableSetsTest, ColoursComeBackWithinTwoLevels) {
  std::mt19937 rng(15);
  Band24 band(200, 50, false);
  // The band is random colours, not greys, so the small error of the decomposition shows up.
  band.FillRandom(rng, 255);
  const Band24 before = band;
  CColorTblConv conv;
  ASSERT_TRUE(conv.DoColConvert(band.band(), 0));
  int worst = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 200; ++x)
      for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(band.at(x, y, ch) - before.at(x, y, ch)));
  // Halving the offsets in the 8-bit intermediate costs at most two levels.
  EXPECT_LE(worst, 2);
}

// The grid files ship beside the libraries (and so beside this test program) with the neutral grid.
TEST(NeutralColorTablesTest, TheShippedGridFilesHoldTheIdentityGrid) {
  // The grid files are found in the test program's own folder.
  const std::string folder = plat::DirectoryOf(plat::GetProgramPath());
  const std::vector<uint8_t> identity = data::IdentityColorTable3D();
  for (const char* name : {"QX23D_COL.lut", "QX85D_COL.lut", "QX85H_COL.lut", "QX41D_COL.lut"}) {
    std::vector<uint8_t> grid(kColorTable3DSize, 0xAA);
    ASSERT_TRUE(Load3DColorTableFile(grid.data(), (folder + name).c_str())) << name;
    // Each shipped file is exactly one grid long, with no extra bytes.
    EXPECT_EQ(plat::GetFileSize(folder + name), static_cast<int64_t>(kColorTable3DSize)) << name;
    EXPECT_EQ(grid, identity) << name;
  }
}

}  // namespace
}  // namespace qx
