/*
 * Reads the adjustment pattern from an uncompressed 24-bit bitmap. ReadPatternBitmap checks the 54
 * header bytes, sizes the pixel block from width and height, makes sure the stream holds that
 * block past the pixel offset, and then reads it whole. ReadPatternBitmapFile opens a path for it.
 * PatternBand points at the bitmap's pixels rather than copying them, so the bitmap must outlive
 * the band.
 */
#include "tool/print/pattern_bitmap.h"

#include <fstream>
#include <limits>
#include <new>

#include "platform/files.h"

namespace qx::tool {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;

// Header fields are little-endian: the bytes 0x42, 0x4D read as 0x4D42.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// The bytes from the stream's position to its end; -1 when the stream cannot tell.
int64_t BytesLeft(std::istream& file) {
  const std::istream::pos_type at = file.tellg();
  if (at == std::istream::pos_type(-1) || !file.seekg(0, std::ios::end)) return -1;
  const std::istream::pos_type end = file.tellg();
  if (end == std::istream::pos_type(-1) || !file.seekg(at)) return -1;
  return static_cast<int64_t>(end - at);
}

}  // namespace

// Three bytes a pixel, rounded up to a multiple of 4: width 5 gives 15 bytes, and (15 + 3) / 4 * 4
// = 16.
int64_t PatternRowBytes(int64_t width) { return (width * 3 + 3) / 4 * 4; }

bool ReadPatternBitmap(std::istream& file, PatternBitmap* bitmap) {
  *bitmap = PatternBitmap{};
  // The 14-byte file header, followed directly by the 40-byte info header.
  uint8_t header[kFileHeaderBytes + kInfoHeaderBytes];
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  const uint8_t* info = header + kFileHeaderBytes;
  const uint32_t statedSize = U32(header + 2);
  const uint32_t pixelOffset = U32(header + 10);
  // Read as signed values, so a negative (top-down) height fails the height > 0 check below.
  const int64_t width = I32(info + 4);
  const int64_t height = I32(info + 8);
  if (U16(header) != kBitmapFileType || U16(info + 12) != 1 || U16(info + 14) != 24 || U32(info + 16) != 0) {
    return false;
  }
  if (width <= 0 || height <= 0 || height > kMaxPatternHeight) return false;
  const int64_t rowBytes = PatternRowBytes(width);
  const int64_t blockBytes = rowBytes * height;
  // rowBytes must fit the int32 fields it is stored in, and the block may not exceed the size the
  // header states; the int64 product cannot overflow with height at most 32767.
  if (rowBytes > std::numeric_limits<int32_t>::max() || blockBytes > statedSize) return false;

  // A file shorter than its pixel block is refused before anything is allocated for it.
  if (!file.seekg(0) || BytesLeft(file) < int64_t{pixelOffset} + blockBytes || !file.seekg(pixelOffset)) {
    return false;
  }
  // The bitmap was emptied on entry and is filled only at the end, so every early return leaves it
  // empty.
  std::vector<uint8_t> pixels;
  // A failed allocation becomes a refusal instead of an exception reaching the print.
  try {
    pixels.resize(static_cast<size_t>(blockBytes));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  if (!file.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(blockBytes))) return false;
  bitmap->width = static_cast<int32_t>(width);
  bitmap->height = static_cast<int32_t>(height);
  bitmap->rowBytes = static_cast<int32_t>(rowBytes);
  bitmap->pixels = std::move(pixels);
  return true;
}

bool ReadPatternBitmapFile(const std::string& path, PatternBitmap* bitmap) {
  std::ifstream file(plat::NativePath(path), std::ios::binary);
  if (!file) {
    *bitmap = PatternBitmap{};
    return false;
  }
  return ReadPatternBitmap(file, bitmap);
}

// Takes a non-const bitmap because baseAddr points into its pixel vector; resizing that vector
// would leave the band dangling.
QXDBandImageParams PatternBand(PatternBitmap& bitmap) {
  QXDBandImageParams band{};
  band.baseAddr = bitmap.pixels.data();
  band.rowBytes = bitmap.rowBytes;
  band.bounds = QXRect{0, 0, bitmap.width, bitmap.height};
  return band;
}

}  // namespace qx::tool
