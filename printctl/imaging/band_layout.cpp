/*
 * Turns a band record into row pointers after checking, in 64-bit arithmetic, that its bounds,
 * stride and pixel size describe a block that can be addressed without overflow.
 */
#include "imaging/band_layout.h"

#include <cstdlib>

namespace qx {

bool CheckedBlockSize(std::initializer_list<int64_t> factors, size_t* bytes) {
  int64_t product = 1;
  for (int64_t f : factors) {
    // A negative factor or a product past int64 is refused; an empty list gives 1.
    if (f < 0 || __builtin_mul_overflow(product, f, &product)) {
      return false;
    }
  }
  if (static_cast<uint64_t>(product) > static_cast<uint64_t>(PTRDIFF_MAX)) {
    return false;
  }
  *bytes = static_cast<size_t>(product);
  return true;
}

BandStatus GetBandLayout(const QXDBandImageParams* band, int bytesPerPixel, BandLayout* layout) {
  if (band == nullptr) {
    return BandStatus::Invalid;
  }
  const int64_t width = RectWidth(band->bounds);
  const int64_t height = RectHeight(band->bounds);
  // Bounds are tested before the pixels, so an empty record with no block is Empty, not Invalid.
  if (width <= 0 || height <= 0) {
    return BandStatus::Empty;
  }
  // The stride is widened first because the magnitude of INT32_MIN does not fit in 32 bits.
  const int64_t stride = std::llabs(int64_t{band->rowBytes});
  size_t rowBytes = 0;
  size_t block = 0;
  // A stride shorter than a row of pixels makes every walk over the band read past its block.
  if (band->baseAddr == nullptr || stride == 0 || width > INT32_MAX || height > INT32_MAX ||
      !CheckedBlockSize({width, bytesPerPixel}, &rowBytes) || static_cast<int64_t>(rowBytes) > stride ||
      !CheckedBlockSize({stride, height}, &block)) {
    return BandStatus::Invalid;
  }
  layout->lowest = band->baseAddr;
  layout->rowStride = static_cast<size_t>(stride);
  layout->width = static_cast<int32_t>(width);
  layout->height = static_cast<int32_t>(height);
  layout->down = -static_cast<ptrdiff_t>(band->rowBytes);
  // With a positive stride the bottom row is first in memory: a stride of 8 and a height of 4 put
  // the top row at baseAddr + 24.
  layout->top = band->rowBytes > 0 ? band->baseAddr + static_cast<size_t>(stride) * static_cast<size_t>(height - 1)
                                   : band->baseAddr;
  return BandStatus::Ok;
}

}  // namespace qx
