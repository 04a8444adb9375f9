// The example's bitmap reader: what it takes, and the files it refuses with a reason.
#include "bmp_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes v little-endian into four bytes that already exist; it never grows the buffer.
void Put32(Bytes* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A 24-bit bitmap of `width` x `height` (negative: top-down), its samples numbered from the start of
// the block.
Bytes Bitmap(int32_t width, int32_t height) {
  // Rows are padded to a multiple of 4 bytes, so a width of 5 gives 15 bytes, rounded up to 16.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t rows = static_cast<size_t>(height < 0 ? -static_cast<int64_t>(height) : height);
  Bytes b(54 + stride * rows, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(&b, 2, static_cast<uint32_t>(b.size()));
  Put32(&b, 10, 54);
  Put32(&b, 14, 40);
  Put32(&b, 18, static_cast<uint32_t>(width));
  Put32(&b, 22, static_cast<uint32_t>(height));
  b[26] = 1, b[28] = 24;
  // Each pixel byte holds its offset in the block, truncated to 8 bits, so a copy from the wrong
  // place shows up in memcmp. Bytes 30 to 33 (compression) stay 0.
  for (size_t i = 54; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i - 54);
  return b;
}

struct Read {
  const char* problem;
  BmpPicture picture;
};

Read ReadOf(const Bytes& b) {
  // Zero-initialized, so a failing read still leaves the fields in a known state.
  Read r{};
  r.problem = ReadBmp(b.data(), b.size(), &r.picture);
  return r;
}

TEST(BmpReaderTest, ReadsBottomUpAndTopDownBitmaps) {
  struct Case {
    int32_t width, height;
    int32_t wantWidth, wantHeight, wantStride;
  } cases[] = {
      {4, 2, 4, 2, 12}, {5, 3, 4, 2, 16}, {2, -6, 2, 6, -8}, {3, -3, 2, 2, -12}, {8000, 2, 8000, 2, 24000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + " x " + std::to_string(k.height));
    const Bytes b = Bitmap(k.width, k.height);
    Read r = ReadOf(b);
    ASSERT_EQ(r.problem, nullptr) << r.problem;
    EXPECT_EQ(r.picture.width, k.wantWidth);
    EXPECT_EQ(r.picture.height, k.wantHeight);
    EXPECT_EQ(r.picture.stride, k.wantStride);
    // The whole block of the file, as it stands.
    const size_t block = b.size() - 54;
    // The reader copies the whole file block even when it drops a column or row.
    EXPECT_EQ(std::memcmp(r.picture.pixels, b.data() + 54, block), 0);
    std::free(r.picture.pixels);
  }
}

TEST(BmpReaderTest, RefusesWhatItCannotPrintWithAReason) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* problem;
  } cases[] = {
      {"one row", Bitmap(6, 1), "too small to print"},
      {"one row, top-down", Bitmap(6, -1), "too small to print"},
      {"one column", Bitmap(1, 6), "too small to print"},
      {"the lowest height", Bitmap(4, 2), "not of a printable size"},
      {"no width", Bitmap(0, 2), "not of a printable size"},
      {"a negative width", Bitmap(4, 2), "not of a printable size"},
      {"too high", Bitmap(2, 2), "not of a printable size"},
      {"cut short", Bitmap(4, 4), "cut short"},
      {"data offset past the end", Bitmap(4, 4), "cut short"},
      {"8 bits a pixel", Bitmap(4, 4), "not an uncompressed 24-bit bitmap"},
      {"compressed", Bitmap(4, 4), "not an uncompressed 24-bit bitmap"},
      {"no bitmap", Bytes(60, 'x'), "not a bitmap"},
      {"a header only in part", Bytes{'B', 'M', 0, 0}, "not a bitmap"},
  };
  // These edits pick cases by their index in the array, so reordering the array breaks them.
  // INT32_MIN is negated in 64 bits to 2^31, which is above the 8000 limit.
  Put32(&cases[3].bytes, 22, static_cast<uint32_t>(INT32_MIN));
  Put32(&cases[5].bytes, 18, static_cast<uint32_t>(-4));
  Put32(&cases[6].bytes, 22, 8001);
  // Dropping the last pixel byte leaves the block one byte short.
  cases[7].bytes.pop_back();
  // An offset past the end of the file is refused before any subtraction uses it.
  Put32(&cases[8].bytes, 10, 0xFFFFFFF0u);
  cases[9].bytes[28] = 8;
  cases[10].bytes[30] = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Read r = ReadOf(k.bytes);
    ASSERT_NE(r.problem, nullptr);
    EXPECT_NE(std::string(r.problem).find(k.problem), std::string::npos) << r.problem;
    // ReadBmp clears the picture before its first check, so every refusal leaves it empty.
    EXPECT_EQ(r.picture.pixels, nullptr);
    EXPECT_EQ(r.picture.width, 0);
  }
}

}  // namespace
