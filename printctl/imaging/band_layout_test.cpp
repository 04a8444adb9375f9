/*
 * Checks how GetBandLayout sorts records into Ok, Empty and Invalid, where its row pointers land
 * for both stride signs, and which products CheckedBlockSize refuses, all over one static 64-byte
 * block.
 */
#include "imaging/band_layout.h"

#include <gtest/gtest.h>

#include <climits>

namespace qx {
namespace {

// The largest case below, a stride of 8 by 4 rows, spans 32 bytes of it.
uint8_t g_pixels[64];

struct LayoutCase {
  const char* name;
  QXDBandImageParams band;
  int bytesPerPixel;
  BandStatus expected;
};

TEST(BandLayoutTest, ClassifiesRecords) {
  // A width of 2 at 3 bytes needs 6 bytes a row, so a stride of 5 is short and 6-byte pixels would
  // need 12; INT32_MAX - INT32_MIN is 2^32 - 1 pixels, past the 32-bit width limit.
  const LayoutCase cases[] = {
      {"fits exactly", {g_pixels, 6, {0, 0, 2, 3}}, 3, BandStatus::Ok},
      {"padded negative stride", {g_pixels, -8, {1, 1, 3, 4}}, 3, BandStatus::Ok},
      {"stride shorter than a row", {g_pixels, 5, {0, 0, 2, 3}}, 3, BandStatus::Invalid},
      {"negative stride shorter than a row", {g_pixels, -5, {0, 0, 2, 3}}, 3, BandStatus::Invalid},
      {"16-bit row in a 24-bit stride", {g_pixels, 6, {0, 0, 2, 3}}, 6, BandStatus::Invalid},
      {"zero stride", {g_pixels, 0, {0, 0, 2, 3}}, 3, BandStatus::Invalid},
      {"no pixels", {nullptr, 6, {0, 0, 2, 3}}, 3, BandStatus::Invalid},
      {"no width", {g_pixels, 6, {2, 0, 2, 3}}, 3, BandStatus::Empty},
      {"reversed height", {nullptr, 0, {0, 3, 2, 0}}, 3, BandStatus::Empty},
      {"width overflowing 32 bits", {g_pixels, INT32_MAX, {INT32_MIN, 0, INT32_MAX, 1}}, 3, BandStatus::Invalid},
  };
  for (const LayoutCase& c : cases) {
    BandLayout layout;
    EXPECT_EQ(GetBandLayout(&c.band, c.bytesPerPixel, &layout), c.expected) << c.name;
  }
  BandLayout layout;
  EXPECT_EQ(GetBandLayout(nullptr, 3, &layout), BandStatus::Invalid);
}

TEST(BandLayoutTest, RowsFollowTheStrideSign) {
  // Positive stride: the bottom row is first in memory, so the top row is the last one.
  QXDBandImageParams bottomUp{g_pixels, 8, {0, 0, 2, 4}};
  BandLayout layout;
  ASSERT_EQ(GetBandLayout(&bottomUp, 3, &layout), BandStatus::Ok);
  // Row(0) is the last memory row, 3 x 8 bytes up, and Row(3) is baseAddr itself.
  EXPECT_EQ(layout.Row(0), g_pixels + 24);
  EXPECT_EQ(layout.Row(3), g_pixels);
  EXPECT_EQ(layout.MemoryRow(1), g_pixels + 8);
  EXPECT_EQ(layout.BlockSize(), 32u);

  QXDBandImageParams topDown{g_pixels, -8, {0, 0, 2, 4}};
  ASSERT_EQ(GetBandLayout(&topDown, 3, &layout), BandStatus::Ok);
  EXPECT_EQ(layout.Row(0), g_pixels);
  EXPECT_EQ(layout.Row(3), g_pixels + 24);
}

TEST(BandLayoutTest, BlockSizesRefuseOverflow) {
  size_t bytes = 0;
  // 1864 x 2730 x 3 fits; (INT64_MAX / 2) x 3 and 2^40 x 2^30 overflow int64, and -1 is refused as
  // negative.
  EXPECT_TRUE(CheckedBlockSize({1864, 2730, 3}, &bytes));
  EXPECT_EQ(bytes, 1864u * 2730u * 3u);
  EXPECT_FALSE(CheckedBlockSize({INT64_MAX / 2, 3}, &bytes));
  EXPECT_FALSE(CheckedBlockSize({-1, 3}, &bytes));
  EXPECT_FALSE(CheckedBlockSize({int64_t{1} << 40, int64_t{1} << 30}, &bytes));
}

}  // namespace
}  // namespace qx
