// The pattern bitmap reader: what it accepts is passed as the file stores it, what it refuses leaves
// nothing behind.
#include "pattern_bitmap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/testing/isolated_env.h"
#include "testing/bitmap_file.h"

namespace qx::testing {
namespace {

bool ReadBitmapBytes(const BitmapFields& fields, tool::PatternBitmap* bitmap) {
  const std::vector<uint8_t> bytes = BitmapBytes(fields);
  std::istringstream file(std::string(bytes.begin(), bytes.end()));
  return tool::ReadPatternBitmap(file, bitmap);
}

TEST(PatternBitmapTest, RowsArePassedBottomUpAsStoredWithTheirPadding) {
  TempFolder folder;
  const std::string path = folder.path() + "pattern.bmp";
  ASSERT_TRUE(WriteBitmapFile(path, BitmapFields{}));  // 4 x 3: 12 bytes a row, no padding
  tool::PatternBitmap bitmap;
  ASSERT_TRUE(tool::ReadPatternBitmapFile(path, &bitmap));
  EXPECT_EQ(4, bitmap.width);
  EXPECT_EQ(3, bitmap.height);
  EXPECT_EQ(12, bitmap.rowBytes);
  const std::vector<uint8_t> bytes = BitmapBytes(BitmapFields{});
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()), bitmap.pixels);

  const QXDBandImageParams band = tool::PatternBand(bitmap);
  EXPECT_EQ(bitmap.pixels.data(), band.baseAddr);
  EXPECT_EQ(12, band.rowBytes);
  EXPECT_EQ(0, band.bounds.left);
  EXPECT_EQ(0, band.bounds.top);
  EXPECT_EQ(4, band.bounds.right);
  EXPECT_EQ(3, band.bounds.bottom);
  // The bottom row first: pixel (1, 0) then, one stride on, pixel (1, 1).
  EXPECT_EQ(0, band.baseAddr[3 + 1]);
  EXPECT_EQ(1, band.baseAddr[12 + 3 + 1]);
}

TEST(PatternBitmapTest, RowBytesRoundUpToFourBytes) {
  struct Case {
    int32_t width;
    int32_t rowBytes;
  };
  for (const Case c : {Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{5, 16}, Case{1001, 3004}, Case{1864, 5592}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(c.rowBytes, tool::PatternRowBytes(c.width));
    BitmapFields fields;
    fields.width = c.width;
    tool::PatternBitmap bitmap;
    ASSERT_TRUE(ReadBitmapBytes(fields, &bitmap));
    EXPECT_EQ(c.rowBytes, bitmap.rowBytes);
    EXPECT_EQ(static_cast<size_t>(c.rowBytes) * 3, bitmap.pixels.size());
    // The padding is read with the row, so the next row starts one stride on.
    if (c.width * 3 % 4 != 0) EXPECT_EQ(0xEE, bitmap.pixels[static_cast<size_t>(c.rowBytes) - 1]);
    EXPECT_EQ(1, bitmap.pixels[static_cast<size_t>(c.rowBytes) + 1]);
  }
}

TEST(PatternBitmapTest, TheTallestBitmapIsAccepted) {
  BitmapFields fields;
  fields.width = 1;
  fields.height = 32767;
  tool::PatternBitmap bitmap;
  ASSERT_TRUE(ReadBitmapBytes(fields, &bitmap));
  EXPECT_EQ(32767, bitmap.height);
  EXPECT_EQ(size_t{4} * 32767, bitmap.pixels.size());
}

class PatternBitmapRefusalTest : public ::testing::TestWithParam<BitmapRefusal> {};

TEST_P(PatternBitmapRefusalTest, IsRefusedWithNothingRead) {
  tool::PatternBitmap bitmap;
  bitmap.pixels.assign(3, 1);
  EXPECT_FALSE(ReadBitmapBytes(GetParam().fields, &bitmap));
  EXPECT_TRUE(bitmap.pixels.empty());
  EXPECT_EQ(0, bitmap.rowBytes);
}

INSTANTIATE_TEST_SUITE_P(Files, PatternBitmapRefusalTest, ::testing::ValuesIn(BitmapRefusals()),
                         [](const ::testing::TestParamInfo<BitmapRefusal>& info) {
                           return std::string(info.param.name);
                         });

TEST(PatternBitmapTest, AMissingFileIsRefused) {
  TempFolder folder;
  tool::PatternBitmap bitmap;
  EXPECT_FALSE(tool::ReadPatternBitmapFile(folder.path() + "image/adjptn1.bmp", &bitmap));
}

}  // namespace
}  // namespace qx::testing
