/*
 * Tests CColorConv3D, which maps each pixel through a 17 x 17 x 17 grid of three-byte nodes by
 * trilinear interpolation. ReferencePixel is the plain form: it weights a pixel's eight
 * surrounding nodes straight from the stored table. ConvertPixel and ConvertImage are checked
 * against it across both byte orders, both wide-vector settings and two thread limits. Other tests
 * cover stride checks and DoColConvert2's choice between resources 135 and 136. They also check
 * that failed loads leave both the band and the grid loaded earlier unchanged. TestResources
 * registers the grids so the converter's resource lookups find them for the length of one test.
 */
#include "imaging/color_conv_3d.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "imaging/color_resources.h"
#include "imaging/color_test_resources.h"
#include "imaging/filter_test_band.h"
#include "imaging/scoped_thread_limit.h"

namespace qx {
namespace {

using testing::Band24;
using testing::TestResources;

// Every byte of the grid is uniform in 0..255, so a fixed seed gives the same grid on every run.
std::vector<uint8_t> RandomGrid(std::mt19937& rng) {
  std::vector<uint8_t> grid(kColorTable3DSize);
  std::uniform_int_distribution<int> d(0, 255);
  for (uint8_t& b : grid) b = static_cast<uint8_t>(d(rng));
  return grid;
}

// A grid whose output red is 10 x the red node index and whose green and blue are constants.
std::vector<uint8_t> RedRampGrid(uint8_t green, uint8_t blue) {
  std::vector<uint8_t> grid(kColorTable3DSize);
  // The grid has 17^3 = 4913 nodes at index (b * 17 + g) * 17 + r, so red varies fastest and k %
  // 17 is the red node index; each node's bytes are blue, green, red.
  for (int k = 0; k < 4913; ++k) {
    grid[k * 3] = blue;
    grid[k * 3 + 1] = green;
    grid[k * 3 + 2] = static_cast<uint8_t>(10 * (k % 17));
  }
  return grid;
}

// The plain form: the eight corners' weights straight from the stored (blue-slowest) table.
void ReferencePixel(const std::vector<uint8_t>& table, uint8_t& red, uint8_t& green, uint8_t& blue) {
  // Each level splits into a node index (v >> 4, 0..15) and a fraction in sixteenths (v & 15).
  const int v[3] = {red, green, blue};
  int sum[3] = {0, 0, 0};
  for (int dr = 0; dr < 2; ++dr)
    for (int dg = 0; dg < 2; ++dg)
      for (int db = 0; db < 2; ++db) {
        const int d[3] = {dr, dg, db};
        int weight = 1;
        // The upper node on an axis takes the fraction f and the lower node takes 16 - f, so the
        // eight products sum to 16^3 = 4096. For red 17, f = 1, giving weights 15 and 1.
        for (int a = 0; a < 3; ++a) weight *= d[a] ? (v[a] & 15) : 16 - (v[a] & 15);
        // At level 255 the index is 15 + 1 = 16, the top node, so no index leaves 0..16.
        const int r = (v[0] >> 4) + dr, g = (v[1] >> 4) + dg, b = (v[2] >> 4) + db;
        const uint8_t* entry = table.data() + ((b * 17 + g) * 17 + r) * 3;
        sum[0] += weight * entry[2];
        sum[1] += weight * entry[1];
        sum[2] += weight * entry[0];
      }
  // Adding 2048, half of 4096, before the shift by 12 rounds to nearest. For red 17 on the ramp
  // grid, the red sum is 256 * (15 * 10 + 1 * 20) = 43520; adding 2048 gives 45568, and 45568 >>
  // 12 is 11.
  red = static_cast<uint8_t>((sum[0] + 2048) >> 12);
  green = static_cast<uint8_t>((sum[1] + 2048) >> 12);
  blue = static_cast<uint8_t>((sum[2] + 2048) >> 12);
}

TEST(ColorConv3DTest, ConvertPixelInterpolatesBetweenNodes) {
  const std::vector<uint8_t> grid = RedRampGrid(7, 9);
  CColorConv3D conv;
  ASSERT_TRUE(conv.LoadTable(grid.data()));
  struct {
    uint8_t in, red;
  } cases[] = {
      {0, 0},      // exactly node 0
      {16, 10},    // exactly node 1
      {17, 11},    // 15/16 of 10 and 1/16 of 20: 10.625
      {255, 159},  // 1/16 of node 15 (150) and 15/16 of node 16 (160): 159.375
  };
  for (const auto& c : cases) {
    // The grid's constant green and blue must come back whatever the input green and blue are.
    uint8_t r = c.in, g = 123, b = 45;
    conv.ConvertPixel(&r, &g, &b);
    EXPECT_EQ(r, c.red) << int{c.in};
    EXPECT_EQ(g, 7);
    EXPECT_EQ(b, 9);
  }
}

// The two-pixel and the one-pixel forms (the latter reusing results along runs), at several thread
// limits, against the plain form; an odd width leaves a last pixel to the one-pixel form.
TEST(ColorConv3DTest, ConvertImageMatchesThePlainFormInBothByteOrders) {
  // Fixed seeds make any mismatch reproducible.
  std::mt19937 rng(7);
  const std::vector<uint8_t> grid = RandomGrid(rng);
  CColorConv3D conv;
  ASSERT_TRUE(conv.LoadTable(grid.data()));
  for (bool wide : {true, false}) {
    // The previous setting is returned here and restored after both passes of the inner loops.
    const bool previous = SetColorConvWideVectors(wide);
    for (int limit : {1, 3}) {
      const testing::ScopedThreadLimit threads(limit);
      for (bool order : {true, false}) {
        Band24 band(701, 389, false, 5);
        band.FillRandom(rng, 255);
        // A 200-pixel white run on row 7 exercises the reuse of results along runs.
        for (int x = 100; x < 300; ++x) band.at(x, 7, 0) = band.at(x, 7, 1) = band.at(x, 7, 2) = 255;  // a run
        Band24 expected = band;
        for (int y = 0; y < band.height(); ++y)
          for (int x = 0; x < band.width(); ++x) {
            // With order true, byte 2 is red and byte 0 is blue; with order false it is the
            // reverse. Green stays in byte 1 either way.
            const int r = order ? 2 : 0, b = order ? 0 : 2;
            ReferencePixel(grid, expected.at(x, y, r), expected.at(x, y, 1), expected.at(x, y, b));
          }
        ASSERT_TRUE(conv.ConvertImage(band.block(), 701, 389, band.band()->rowBytes, order));
        EXPECT_TRUE(band.Block() == expected.Block()) << "order " << order << " wide " << wide << " limit " << limit;
      }
    }
    SetColorConvWideVectors(previous);
  }
}

TEST(ColorConv3DTest, ConvertPixelMatchesThePlainForm) {
  std::mt19937 rng(11);
  const std::vector<uint8_t> grid = RandomGrid(rng);
  CColorConv3D conv;
  ASSERT_TRUE(conv.LoadTable(grid.data()));
  std::uniform_int_distribution<int> level(0, 255);
  for (int i = 0; i < 20000; ++i) {
    // Every tenth pixel sits on the top nodes, where the corner table ends.
    uint8_t in[3];
    // A level of 240 + (0..15) puts each channel in the top cell, whose upper corner is node 16.
    for (uint8_t& v : in) v = static_cast<uint8_t>(i % 10 == 0 ? 240 + level(rng) % 16 : level(rng));
    uint8_t r = in[0], g = in[1], b = in[2];
    uint8_t er = r, eg = g, eb = b;
    ReferencePixel(grid, er, eg, eb);
    conv.ConvertPixel(&r, &g, &b);
    // Comparing int arrays makes a failure print numbers rather than characters.
    ASSERT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{er, eg, eb}))
        << int{in[0]} << " " << int{in[1]} << " " << int{in[2]};
  }
}

TEST(ColorConv3DTest, ConvertImageRefusesAStrideShorterThanARow) {
  CColorConv3D conv;
  Band24 band(4, 2, true);
  band.Fill(100);
  // Four pixels of three bytes need a 12-byte stride, so a stride of 11 is refused.
  EXPECT_FALSE(conv.ConvertImage(band.block(), 4, 2, 11, true));
  EXPECT_FALSE(conv.ConvertImage(nullptr, 4, 2, 12, true));
  // A zero width is accepted even with no pixels.
  EXPECT_TRUE(conv.ConvertImage(nullptr, 0, 2, 12, true));
  EXPECT_EQ(band.at(0, 0, 0), 100);
}

class ColorConv3DResourceTest : public ::testing::Test {
 protected:
  Band24 Grey(uint8_t level) {
    Band24 band(3, 2, true);
    band.Fill(level);
    return band;
  }
  TestResources resources_;
};

TEST_F(ColorConv3DResourceTest, DoColConvert2TakesTable136ForType1Only) {
  resources_.Add(kColorTable3DDefaultId, RedRampGrid(11, 12));
  resources_.Add(kColorTable3DType1Id, RedRampGrid(21, 22));
  for (int16_t type : {0, 1, 2, -1}) {
    Band24 band = Grey(128);
    CColorConv3D conv;
    ASSERT_TRUE(conv.DoColConvert2(band.band(), type));
    // Byte 0 receives the chosen grid's blue constant, so DoColConvert2 treats byte 0 as blue and
    // byte 2 as red.
    EXPECT_EQ(band.at(2, 1, 0), type == 1 ? 22 : 12) << type;
    EXPECT_EQ(band.at(2, 1, 1), type == 1 ? 21 : 11);
    EXPECT_EQ(band.at(2, 1, 2), 80);  // red 128 is node 8
  }
}

TEST_F(ColorConv3DResourceTest, MissingOrShortResourcesLeaveEverythingAsItWas) {
  CColorConv3D conv;
  const std::vector<uint8_t> grid = RedRampGrid(1, 2);
  ASSERT_TRUE(conv.LoadTable(grid.data()));
  Band24 band = Grey(16);
  // No resource is registered in this test, so the default grid cannot be found.
  EXPECT_FALSE(conv.DoColConvert2(band.band(), 0));
  EXPECT_FALSE(conv.LoadResourceTable(kColorTable3DType1Id));
  // The grid here is one byte short of a whole grid.
  resources_.Add(kColorTable3DType1Id, std::vector<uint8_t>(kColorTable3DSize - 1, 99));
  EXPECT_FALSE(conv.LoadResourceTable(kColorTable3DType1Id));
  EXPECT_FALSE(conv.DoColConvert2(band.band(), 1));
  EXPECT_EQ(band.Image(), Grey(16).Image());
  // The grid loaded before is still the one in use.
  uint8_t r = 16, g = 16, b = 16;
  conv.ConvertPixel(&r, &g, &b);
  // Level 16 lies exactly on node 1, giving red 10 and the first grid's constants 1 and 2.
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(b, 2);
}

TEST_F(ColorConv3DResourceTest, EmptyBandsSucceedUntouchedAndBadBandsFail) {
  resources_.Add(kColorTable3DDefaultId, RedRampGrid(0, 0));
  CColorConv3D conv;
  Band24 band = Grey(50);
  QXDBandImageParams empty = *band.band();
  // A zero-width band succeeds without being written.
  empty.bounds.right = empty.bounds.left;
  EXPECT_TRUE(conv.DoColConvert2(&empty, 0));
  QXDBandImageParams shortStride = *band.band();
  // A negative stride makes the band invalid, so the call fails.
  shortStride.rowBytes = -8;
  EXPECT_FALSE(conv.DoColConvert2(&shortStride, 0));
  EXPECT_FALSE(conv.DoColConvert2(nullptr, 0));
  EXPECT_EQ(band.Image(), Grey(50).Image());
}

}  // namespace
}  // namespace qx
