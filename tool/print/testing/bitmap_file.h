// Small bitmap files for the pattern tests: the two headers and the pixel block, each field at hand
// to be spoiled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace qx::testing {

struct BitmapFields {
  uint16_t type = 0x4D42;
  int32_t width = 4;
  int32_t height = 3;
  uint16_t planes = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  int64_t statedSizeChange = 0;  // added to the true size in bfSize
  int64_t cutBytes = 0;          // taken off the file's end
};

// Pixel (x, y) from the bottom row is (x, y, x ^ y) in blue, green, red; the padding bytes are 0xEE.
inline std::vector<uint8_t> BitmapBytes(const BitmapFields& f) {
  const int64_t rowBytes = (int64_t{f.width} * 3 + 3) / 4 * 4;
  const int64_t rows = f.height > 0 ? f.height : -int64_t{f.height};
  const int64_t block = f.width > 0 ? rowBytes * rows : 0;
  std::vector<uint8_t> file(static_cast<size_t>(54 + block), 0);
  auto put = [&file](size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put(0, f.type, 2);
  put(2, static_cast<uint64_t>(54 + block + f.statedSizeChange), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(f.width), 4);
  put(22, static_cast<uint32_t>(f.height), 4);
  put(26, f.planes, 2);
  put(28, f.bits, 2);
  put(30, f.compression, 4);
  for (int64_t y = 0; y < rows && f.width > 0; ++y) {
    uint8_t* row = file.data() + 54 + y * rowBytes;
    for (int64_t x = 0; x < rowBytes; ++x) row[x] = 0xEE;
    for (int64_t x = 0; x < f.width; ++x) {
      row[3 * x] = static_cast<uint8_t>(x);
      row[3 * x + 1] = static_cast<uint8_t>(y);
      row[3 * x + 2] = static_cast<uint8_t>(x ^ y);
    }
  }
  file.resize(file.size() - static_cast<size_t>(f.cutBytes));
  return file;
}

inline bool WriteBitmapFile(const std::string& path, const BitmapFields& fields) {
  const std::vector<uint8_t> bytes = BitmapBytes(fields);
  return plat::WriteWholeFile(path, bytes.data(), bytes.size());
}

// The bitmap refusals: each file is refused before its pixels go anywhere.
struct BitmapRefusal {
  const char* name;
  BitmapFields fields;
};
inline std::vector<BitmapRefusal> BitmapRefusals() {
  auto with = [](auto change) {
    BitmapFields f;
    change(f);
    return f;
  };
  return {
      {"EightBits", with([](BitmapFields& f) { f.bits = 8; })},
      {"TwoPlanes", with([](BitmapFields& f) { f.planes = 2; })},
      {"RunLength", with([](BitmapFields& f) { f.compression = 1; })},
      {"NotBM", with([](BitmapFields& f) { f.type = 0x4142; })},
      {"Truncated", with([](BitmapFields& f) { f.cutBytes = 1; })},
      {"StatedSizeShort", with([](BitmapFields& f) { f.statedSizeChange = -55; })},
      {"Height32768", with([](BitmapFields& f) {
         f.height = 32768;
         f.width = 1;
       })},
      {"HeightZero", with([](BitmapFields& f) { f.height = 0; })},
      {"TopDown", with([](BitmapFields& f) { f.height = -3; })},
      {"WidthZero", with([](BitmapFields& f) { f.width = 0; })},
      {"WidthNegative", with([](BitmapFields& f) { f.width = -4; })},
      {"HeadersCut", with([](BitmapFields& f) { f.cutBytes = 36 + 3 * 12 + 1; })},
  };
}

}  // namespace qx::testing
