/*
 * Rearranges 24-bit bands: one routine packs a band's pixels into a new top-down block in red,
 * green, blue order, and the other copies a band into a second band turned a quarter
 * counter-clockwise. Both check their records through GetBandLayout first and split the
 * destination rows over ParallelRows, with each strip writing only its own rows.
 */
#include "imaging/band_reshape.h"

#include <algorithm>
#include <cstring>

#include "imaging/band_image.h"
#include "imaging/band_layout.h"
#include "imaging/parallel_rows.h"

namespace qx {

int ConvertFromFrame2Dot(const QXDBandImageParams* band, QXDBandImageParams* out) {
  BandLayout src;
  size_t rowBytes = 0;
  size_t block = 0;
  // The packed block is width x height x 3 bytes with no padding, sized anew rather than taken
  // from the source stride.
  if (out == nullptr || GetBandLayout(band, 3, &src) != BandStatus::Ok ||
      !CheckedBlockSize({src.width, 3}, &rowBytes) || !CheckedBlockSize({src.width, src.height, 3}, &block)) {
    return 0;
  }
  uint8_t* packed = AllocateBandPixels(block);
  if (packed == nullptr) {
    // A failed allocation also releases the block out held, through DeleteBandImage.
    DeleteBandImage(out);
    return 0;
  }
  ParallelRows(src.height, src.width, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      const uint8_t* s = src.Row(y);
      uint8_t* d = packed + rowBytes * static_cast<size_t>(y);
      for (int32_t x = 0; x < src.width; ++x, s += 3, d += 3) {
        // Stored bytes run blue, green, red and are written reversed, so a pixel stored as 10, 20,
        // 30 packs as 30, 20, 10.
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    }
  });
  // The old block is freed only now: the out record may be the band itself.
  const QXRect bounds = band->bounds;
  DeleteBandImage(out);
  out->baseAddr = packed;
  // The stride is the width in pixels, not bytes: 3 for a 3-pixel row of 9 bytes.
  out->rowBytes = src.width;
  out->bounds = bounds;
  return 1;
}

int CopyBandImageTransposed(const QXDBandImageParams* band, QXDBandImageParams* to, int /*mode*/) {
  BandLayout src;
  BandLayout dst;
  if (GetBandLayout(band, 3, &src) != BandStatus::Ok || GetBandLayout(to, 3, &dst) != BandStatus::Ok ||
      dst.width != src.height || dst.height != src.width) {
    return 0;
  }
  // Destination row y is source column (source width - 1 - y); tiles keep the column reads in cache.
  constexpr int32_t kTile = 32;
  ParallelRows(dst.height, dst.width, [&](int32_t begin, int32_t end) {
    for (int32_t y0 = begin; y0 < end; y0 += kTile) {
      const int32_t y1 = std::min(end, y0 + kTile);
      for (int32_t x0 = 0; x0 < dst.width; x0 += kTile) {
        const int32_t x1 = std::min(dst.width, x0 + kTile);
        for (int32_t y = y0; y < y1; ++y) {
          uint8_t* d = dst.Row(y) + static_cast<size_t>(x0) * 3;
          // For a 3-wide source, destination row 0 reads source column 2 and row 2 reads column 0,
          // while destination column x reads source row x.
          const size_t column = static_cast<size_t>(src.width - 1 - y) * 3;
          for (int32_t x = x0; x < x1; ++x, d += 3) {
            std::memcpy(d, src.Row(x) + column, 3);
          }
        }
      }
    }
  });
  return 1;
}

}  // namespace qx
