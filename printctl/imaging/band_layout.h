// Where the rows of a band record lie in memory, after checking that the record describes a pixel block
// that its own stride and bounds can address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "imaging/imaging_types.h"

namespace qx {

enum class BandStatus {
  Ok,
  Empty,    // the record is there, but it has no width or no height
  Invalid,  // no record, no pixels, a zero stride, a stride shorter than a row, or a block too large
};

struct BandLayout {
  uint8_t* top = nullptr;   // first byte of the image's top row
  ptrdiff_t down = 0;       // step from a row to the row below it (-rowBytes)
  size_t rowStride = 0;     // |rowBytes|
  uint8_t* lowest = nullptr;  // the lowest row in memory (baseAddr)
  int32_t width = 0;
  int32_t height = 0;

  // Row y of the image, counted from the top.
  uint8_t* Row(int32_t y) const { return top + down * static_cast<ptrdiff_t>(y); }
  // Row i counted upwards in memory from baseAddr.
  uint8_t* MemoryRow(int32_t i) const { return lowest + rowStride * static_cast<size_t>(i); }
  size_t BlockSize() const { return rowStride * static_cast<size_t>(height); }
};

// Width and height of a rectangle in 64 bits (right - left of two 32-bit values can overflow 32 bits).
inline int64_t RectWidth(const QXRect& r) { return int64_t{r.right} - r.left; }
inline int64_t RectHeight(const QXRect& r) { return int64_t{r.bottom} - r.top; }

// Checks a band of `bytesPerPixel`-byte pixels: every row of width pixels must fit in |rowBytes| and the
// block (|rowBytes| x height) must fit in memory sizes. `layout` is filled only for Ok.
BandStatus GetBandLayout(const QXDBandImageParams* band, int bytesPerPixel, BandLayout* layout);

// The product of non-negative factors as a byte count; false when one is negative or the product does not
// fit in a ptrdiff_t (the largest block a pointer difference can span).
bool CheckedBlockSize(std::initializer_list<int64_t> factors, size_t* bytes);

}  // namespace qx
