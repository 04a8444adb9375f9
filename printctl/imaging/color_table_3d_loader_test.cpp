/*
 * Tests the grid loaders. A file loads only when it holds at least a whole grid, and then only its
 * first 14,739 bytes are taken. A resource is copied only when complete. Get3DColorTable serves
 * exactly the series in the list it is given. Counting fills bytes by position, so a matching copy
 * proves both order and offset.
 */
#include "imaging/color_table_3d_loader.h"

#include <gtest/gtest.h>

#include <numeric>

#include "imaging/color_resources.h"
#include "imaging/color_test_resources.h"
#include "platform/files.h"
#include "platform/testing/isolated_env.h"

namespace qx {
namespace {

// For uint8_t the count wraps, so byte i is (start + i) mod 256.
std::vector<uint8_t> Counting(size_t size, uint8_t start) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), start);
  return bytes;
}

TEST(ColorTable3DLoaderTest, FilesMustHoldAWholeGrid) {
  qx::testing::TempFolder folder;
  struct {
    size_t size;
    bool loads;
  } cases[] = {{kColorTable3DSize - 1, false}, {kColorTable3DSize, true}, {kColorTable3DSize + 100, true}, {0, false}};
  for (const auto& c : cases) {
    const std::string path = folder.path() + "grid_" + std::to_string(c.size) + ".lut";
    const std::vector<uint8_t> file = Counting(c.size, 3);
    ASSERT_TRUE(plat::WriteWholeFile(path, file.data(), file.size()));
    ColorTable3D buffer;
    buffer.fill(0xEE);
    EXPECT_EQ(Load3DColorTableFile(buffer.data(), path.c_str()), c.loads) << c.size;
    if (c.loads) {
      // Only the file's first 14,739 bytes are compared, through the buffer's length.
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), file.begin())) << c.size;
    } else {
      EXPECT_EQ(buffer[0], 0xEE) << c.size;  // a short file leaves the buffer alone
    }
  }
  ColorTable3D buffer;
  EXPECT_FALSE(Load3DColorTableFile(buffer.data(), nullptr));
  EXPECT_FALSE(Load3DColorTableFile(buffer.data(), ""));
  EXPECT_FALSE(Load3DColorTableFile(buffer.data(), (folder.path() + "missing.lut").c_str()));
  // This file exists from the loop above, so the null buffer alone causes the failure.
  EXPECT_FALSE(Load3DColorTableFile(nullptr, (folder.path() + "grid_14739.lut").c_str()));
}

TEST(ColorTable3DLoaderTest, ResourcesAreCopiedUnchangedWhenWhole) {
  qx::testing::TestResources resources;
  resources.Add(140, Counting(kColorTable3DSize + 5, 1));
  resources.Add(141, Counting(kColorTable3DSize - 1, 1));
  ColorTable3D buffer{};
  ASSERT_TRUE(Load3DColorTableResource(buffer.data(), 140));
  EXPECT_EQ(buffer[0], 1);
  // The last byte is (1 + 14,738) mod 256, which is what the cast of 14,739 to uint8_t gives.
  EXPECT_EQ(buffer[kColorTable3DSize - 1], static_cast<uint8_t>(kColorTable3DSize));
  buffer.fill(0);
  EXPECT_FALSE(Load3DColorTableResource(buffer.data(), 141));
  EXPECT_FALSE(Load3DColorTableResource(buffer.data(), 142));
  // Neither failed load wrote to the zeroed buffer.
  EXPECT_EQ(buffer[0], 0);
}

// The full build serves its series 10, 12 and 13, the second build its series 10 and 13.
TEST(ColorTable3DLoaderTest, Get3DColorTableServesTheSeriesListed) {
  qx::testing::TestResources resources;
  resources.Add(kColorTable3DExportId, Counting(kColorTable3DSize, 7));
  const int32_t fullBuildSeries[] = {10, 12, 13};
  const int32_t secondBuildSeries[] = {10, 13};
  for (int series : {9, 10, 11, 12, 13, 14}) {
    for (const bool second : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "series " << series << (second ? " of the second build" : ""));
      ColorTable3D buffer;
      buffer.fill(0);
      // A series is served exactly when it appears in the list passed in.
      const bool served = series == 10 || series == 13 || (series == 12 && !second);
      const std::span<const int32_t> listed = second ? std::span<const int32_t>(secondBuildSeries)
                                                     : std::span<const int32_t>(fullBuildSeries);
      // Selection 2 is not consulted by Get3DColorTable.
      EXPECT_EQ(Get3DColorTable(buffer.data(), 2, series, listed), served);
      EXPECT_EQ(buffer[0], served ? 7 : 0);
    }
  }
}

}  // namespace
}  // namespace qx
