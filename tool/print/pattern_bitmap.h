// The adjustment pattern as the tool sends it: an uncompressed 24-bit bitmap file, read with its rows
// as the file stores them (bottom-up), so that the band over them has a positive stride.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "qx_types.h"

namespace qx::tool {

inline constexpr uint16_t kBitmapFileType = 0x4D42;  // "BM"
inline constexpr int64_t kMaxPatternHeight = 32767;

struct PatternBitmap {
  int32_t width = 0;
  int32_t height = 0;
  int32_t rowBytes = 0;         // each row padded to 4 bytes, as stored
  std::vector<uint8_t> pixels;  // height x rowBytes, the bottom row first
};

// A row of `width` 24-bit pixels padded to 4 bytes.
int64_t PatternRowBytes(int64_t width);

// False, with `bitmap` left empty, unless the file is a "BM" bitmap of one plane, 24 bits and no
// compression, 0 < width, 0 < height <= 32767, whose whole pixel block lies within the size the file
// states and was read from the file; also when no buffer for the pixels can be had.
bool ReadPatternBitmap(std::istream& file, PatternBitmap* bitmap);
bool ReadPatternBitmapFile(const std::string& path, PatternBitmap* bitmap);

// The band over the bitmap's pixels, bounds (0, 0, width, height).
QXDBandImageParams PatternBand(PatternBitmap& bitmap);

}  // namespace qx::tool
