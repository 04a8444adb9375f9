// The pattern bitmap reader: what it accepts is passed as the file stores it, what it refuses leaves
// nothing behind.
#include "tool/print/pattern_bitmap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"
#include "tool/print/testing/bitmap_file.h"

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
    if (c.width * 3 % 4 != 0) {
      EXPECT_EQ(0xEE, bitmap.pixels[static_cast<size_t>(c.rowBytes) - 1]);
    }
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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedBuild = true;  // the sanitizers' allocators end the program on a refused allocation
#elif defined(__has_feature)
constexpr bool kSanitizedBuild = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitizedBuild = false;
#endif

// Reads the bitmap at args[0] with at most 256 MB more address space than the child has: 0 when it is
// refused with nothing read.
QX_CHILD_BODY(ReadBitmapWithLittleMemory) {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  if (args.size() != 1 || !(statm >> pages)) return 2;
  const rlim_t bytes = static_cast<rlim_t>(pages * 4096 + (256ull << 20));
  const rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
  tool::PatternBitmap bitmap;
  return !tool::ReadPatternBitmapFile(args[0], &bitmap) && bitmap.pixels.empty() ? 0 : 1;
}

TEST(PatternBitmapTest, ABitmapTooLargeForMemoryIsRefused) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers do not let an allocation fail";
  // A sparse file of almost 2 GB whose pixels are all there: only the buffer for them fails.
  TempFolder folder;
  const std::string path = folder.path() + "large.bmp";
  BitmapFields fields;
  fields.width = 1;
  fields.height = 1;
  std::vector<uint8_t> headers = BitmapBytes(fields);
  headers.resize(54);
  const uint64_t block = uint64_t{60000} * 32767;  // 20000 pixels wide, 32767 high
  const uint32_t size = static_cast<uint32_t>(54 + block);
  for (int i = 0; i < 4; ++i) headers[2 + i] = static_cast<uint8_t>(size >> (8 * i));
  for (int i = 0; i < 4; ++i) headers[18 + i] = static_cast<uint8_t>(20000 >> (8 * i));
  for (int i = 0; i < 4; ++i) headers[22 + i] = static_cast<uint8_t>(32767 >> (8 * i));
  ASSERT_TRUE(plat::WriteWholeFile(path, headers.data(), headers.size()));
  std::filesystem::resize_file(path, size);
  EXPECT_EQ(0, RunInChild("ReadBitmapWithLittleMemory", {path}));
}

}  // namespace
}  // namespace qx::testing
