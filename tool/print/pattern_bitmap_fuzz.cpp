// The pattern bitmap reader on any file: it refuses or reads, and what it reads is the whole block
// its band describes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tool/print/pattern_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
  qx::tool::PatternBitmap bitmap;
  if (!qx::tool::ReadPatternBitmap(file, &bitmap)) {
    if (!bitmap.pixels.empty()) std::abort();
    return 0;
  }
  const QXDBandImageParams band = qx::tool::PatternBand(bitmap);
  const uint64_t block = static_cast<uint64_t>(band.rowBytes) * static_cast<uint64_t>(band.bounds.bottom);
  if (band.rowBytes < band.bounds.right * 3 || block != bitmap.pixels.size() || block > size) std::abort();
  return 0;
}
