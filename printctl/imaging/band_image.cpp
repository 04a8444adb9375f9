/*
 * Allocates, copies and frees band pixel blocks, all as new[] byte arrays, so DeleteBandImage can
 * release any of them. CreateBand checks the sizes and fills the record only on success. Plain
 * bands get fresh memory, while CreateReusedBandImage16 draws from the band buffer cache.
 * DeleteBandImage offers every block to the cache first and frees it itself when the cache refuses
 * it. The copy functions read bands through GetBandLayout, so rows are addressed from each band's
 * top.
 */
#include "imaging/band_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/band_buffer_cache.h"
#include "imaging/band_layout.h"

namespace qx {

namespace {

// A band of `bytesPerPixel`-byte pixels over the rectangle; the pixels are left to the caller.
int CreateBand(QXDBandImageParams* out, const QXRect& rect, int sign, int bytesPerPixel, int64_t rowAlign,
               uint8_t* (*allocate)(size_t) = AllocateBandPixels) {
  if (out == nullptr) {
    return 0;
  }
  const int64_t width = RectWidth(rect);
  const int64_t height = RectHeight(rect);
  size_t rowBytes = 0;
  size_t block = 0;
  if (width <= 0 || height <= 0 || !CheckedBlockSize({width, bytesPerPixel}, &rowBytes)) {
    return 0;
  }
  // Rounds the row bytes up to a multiple of rowAlign: 5 pixels of 3 bytes with rowAlign 4 give
  // 15, then 16.
  const int64_t stride = (static_cast<int64_t>(rowBytes) + rowAlign - 1) / rowAlign * rowAlign;
  // The stride must fit the record's int32_t rowBytes.
  if (stride > INT32_MAX || !CheckedBlockSize({stride, height}, &block)) {
    return 0;
  }
  uint8_t* pixels = allocate(block);
  if (pixels == nullptr) {
    return 0;
  }
  // The record is written only here, so every failure above leaves it as it was.
  out->baseAddr = pixels;
  out->rowBytes = static_cast<int32_t>(sign < 0 ? -stride : stride);
  out->bounds = rect;
  return 1;
}

}  // namespace

uint8_t* AllocateBandPixels(size_t bytes) { return new (std::nothrow) uint8_t[bytes]; }

int CreateBandImage(QXDBandImageParams* out, const QXRect& rect, int sign) {
  if (CreateBand(out, rect, sign, 3, 1) == 0) {
    return 0;
  }
  // With rowAlign 1 the stride is exactly 3 x width, so this whitens the whole block.
  std::memset(out->baseAddr, 255, static_cast<size_t>(RectHeight(rect)) * static_cast<size_t>(RectWidth(rect)) * 3);
  return 1;
}

int CreateBandImage16(QXDBandImageParams* out, const QXRect& rect, int sign) {
  return CreateBand(out, rect, sign, 6, 1);
}

int CreateReusedBandImage16(QXDBandImageParams* out, const QXRect& rect, int sign) {
  return CreateBand(out, rect, sign, 6, 1, TakeBandBuffer);
}

void DeleteBandImage(QXDBandImageParams* band) {
  if (band == nullptr || band->baseAddr == nullptr) {
    return;
  }
  BandLayout layout;
  // When the record no longer gives a valid layout, the size is 0. That matches no lent block, so
  // a cache block is then freed rather than kept.
  const size_t bytes = GetBandLayout(band, 1, &layout) == BandStatus::Ok ? layout.BlockSize() : 0;
  // False means the cache never lent this block, so it is freed here.
  if (!GiveBackBandBuffer(band->baseAddr, bytes)) delete[] band->baseAddr;
  band->baseAddr = nullptr;
}

int CreateCopy(QXDBandImageParams* out, const QXDBandImageParams* band) {
  BandLayout layout;
  if (out == nullptr || GetBandLayout(band, 3, &layout) != BandStatus::Ok) {
    return 0;
  }
  uint8_t* pixels = AllocateBandPixels(layout.BlockSize());
  if (pixels == nullptr) {
    return 0;
  }
  // Copies the whole block, row padding included. The record copy below keeps the bounds and the
  // sign of rowBytes.
  std::memcpy(pixels, band->baseAddr, layout.BlockSize());
  *out = *band;
  out->baseAddr = pixels;
  return 1;
}

int CreateCopyPaperSize(QXDBandImageParams* out, const QXDBandImageParams* band, int32_t width, int32_t height) {
  BandLayout layout;
  // Only an invalid band is refused: an empty one still gives a white canvas with nothing copied
  // onto it.
  if (band == nullptr || GetBandLayout(band, 3, &layout) == BandStatus::Invalid) {
    return 0;
  }
  const QXRect paper{0, 0, width, height};
  QXDBandImageParams canvas{};
  if (CreateBand(&canvas, paper, band->rowBytes < 0 ? -1 : 1, 3, 4) == 0) {
    return 0;
  }
  // The size is |rowBytes| x height, so the row padding is whitened too.
  std::memset(canvas.baseAddr, 255, static_cast<size_t>(std::abs(canvas.rowBytes)) * static_cast<size_t>(height));
  CopyBandImageRect(&canvas, band);
  *out = canvas;
  return 1;
}

bool CopyBandImageRect(QXDBandImageParams* to, const QXDBandImageParams* from) {
  BandLayout dst;
  BandLayout src;
  const BandStatus dstStatus = GetBandLayout(to, 3, &dst);
  const BandStatus srcStatus = GetBandLayout(from, 3, &src);
  if (dstStatus == BandStatus::Invalid || srcStatus == BandStatus::Invalid) {
    return false;
  }
  if (dstStatus == BandStatus::Empty || srcStatus == BandStatus::Empty) {
    return true;
  }
  const int32_t left = std::max(to->bounds.left, from->bounds.left);
  const int32_t right = std::min(to->bounds.right, from->bounds.right);
  const int32_t top = std::max(to->bounds.top, from->bounds.top);
  const int32_t bottom = std::min(to->bounds.bottom, from->bounds.bottom);
  if (left >= right || top >= bottom) {
    return true;
  }
  // Example: to at {0, 0, 100, 100} and from at {10, 20, 50, 60} copy 40 pixels (120 bytes) per
  // row. They are written 30 bytes into each destination row, from each source row's start, for
  // rows 20 to 59. The int64_t differences cannot overflow for extreme int32_t bounds.
  const size_t bytes = (static_cast<size_t>(int64_t{right} - left)) * 3;
  const size_t dstColumn = static_cast<size_t>(int64_t{left} - to->bounds.left) * 3;
  const size_t srcColumn = static_cast<size_t>(int64_t{left} - from->bounds.left) * 3;
  for (int64_t y = top; y < bottom; ++y) {
    // memmove allows the two blocks to overlap. Row counts from each band's top row, so rows are
    // matched by image row whatever each band's row order.
    std::memmove(dst.Row(static_cast<int32_t>(y - to->bounds.top)) + dstColumn,
                 src.Row(static_cast<int32_t>(y - from->bounds.top)) + srcColumn, bytes);
  }
  return true;
}

}  // namespace qx
