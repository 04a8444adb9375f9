// The image transfers of the 4k series: a band's planes, each behind its 12-byte header, bottom row
// first, in pieces of at most 256 KiB.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint8_t kDepth8 = 0x00;
constexpr uint8_t kDepth16 = 0x10;
constexpr int64_t kMaxField = 0xFFFF;

void Put16(uint8_t* at, int64_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

uint16_t LoadSample(const uint8_t* at) {
  uint16_t sample;
  std::memcpy(&sample, at, sizeof(sample));
  return sample;
}

}  // namespace

bool CUSBPrinterCtrl4k::MakeImageHeader(const QXRect& bounds, uint8_t depth, uint8_t* header) {
  // Computed wide, so that a rectangle across the whole int32 range is refused, not wrapped.
  const int64_t width = int64_t{bounds.right} - bounds.left;
  const int64_t height = int64_t{bounds.bottom} - bounds.top;
  const auto fits = [](int64_t v, int64_t low) { return v >= low && v <= kMaxField; };
  if (!fits(width, 1) || !fits(height, 1) || !fits(bounds.left, 0) || !fits(bounds.top, 0)) return false;
  header[0] = kEsc;
  header[1] = 'Z';
  header[2] = 'T';
  header[3] = depth;
  Put16(header + 4, bounds.left);
  Put16(header + 6, bounds.top);
  Put16(header + 8, width);
  Put16(header + 10, height);
  return true;
}

uint32_t CUSBPrinterCtrl4k::RowsPerPiece(uint32_t rowBytes, uint32_t height) {
  if (rowBytes == 0 || uint64_t{rowBytes} * height <= kMaxImagePiece) return height;
  // At least one row: a row wider than a piece would otherwise make pieces of no rows, for ever.
  return std::max<uint32_t>(1, kMaxImagePiece / rowBytes);
}

bool CUSBPrinterCtrl4k::SendPlanes(const QXDBandImageParams* band, const PlaneLayout& layout) {
  if (band == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsOutPipe()) return false;
  uint8_t header[kImageHeaderSize];
  const bool headerFits = MakeImageHeader(band->bounds, layout.depth, header);
  const uint32_t width = headerFits ? static_cast<uint32_t>(band->bounds.right - band->bounds.left) : 0;
  const uint32_t height = headerFits ? static_cast<uint32_t>(band->bounds.bottom - band->bounds.top) : 0;
  const uint64_t stride = static_cast<uint64_t>(std::llabs(int64_t{band->rowBytes}));
  // Every row must lie within its stride, or the gathering would read past the caller's pixels.
  if (!headerFits || band->baseAddr == nullptr || stride < uint64_t{width} * layout.pixelBytes) {
    m_lastError = Error_FuncParamError;
    return false;
  }
  const uint32_t rowOut = width * layout.sampleBytes;
  const uint32_t rows = RowsPerPiece(rowOut, height);
  delete[] transferBuffer;
  transferBuffer = new (std::nothrow) uint8_t[static_cast<size_t>(rowOut) * rows];
  if (transferBuffer == nullptr) {
    m_lastError = Error_MemAllocError;
    return false;
  }
  // Row k from the bottom: a positive stride stores the bottom row first, a negative one last.
  const auto rowFromBottom = [&](uint32_t k) {
    const uint32_t inMemory = band->rowBytes > 0 ? k : height - 1 - k;
    return band->baseAddr + static_cast<size_t>(inMemory) * stride;
  };

  bool ok = true;
  for (uint32_t plane = 0; ok && plane < layout.planes; ++plane) {
    ok = WriteCommand(header, sizeof(header));
    for (uint32_t first = 0; ok && first < height; first += rows) {
      const uint32_t count = std::min(rows, height - first);
      uint8_t* out = transferBuffer;
      for (uint32_t k = first; k < first + count; ++k) {
        const uint8_t* pixel = rowFromBottom(k) + layout.offsets[plane];
        if (layout.asStored) {
          std::memcpy(out, pixel, rowOut);
          out += rowOut;
          continue;
        }
        for (uint32_t x = 0; x < width; ++x, pixel += layout.pixelBytes) {
          if (layout.sampleBytes == 1) {
            *out++ = *pixel;
          } else {
            const uint16_t sample = static_cast<uint16_t>(LoadSample(pixel) >> layout.shift);
            *out++ = static_cast<uint8_t>(sample >> 8);
            *out++ = static_cast<uint8_t>(sample);
          }
        }
      }
      ok = WriteCommand(transferBuffer, count * rowOut);
    }
  }
  delete[] transferBuffer;
  transferBuffer = nullptr;
  return ok;
}

bool CUSBPrinterCtrl4k::SendImagePixelBMP4k(const QXDBandImageParams* band) {
  // Red, green, blue: the bytes at offsets 2, 1, 0 of each pixel.
  return SendPlanes(band, {3, 1, kDepth8, 3, {2, 1, 0}, 0, false});
}

bool CUSBPrinterCtrl4k::SendImagePixelBMP4k12bit(const QXDBandImageParams* band, int32_t split) {
  return SendPlanes(band, {6, 2, kDepth16, 3, {0, 2, 4}, split != 0 ? 4u : 0u, false});
}

bool CUSBPrinterCtrl4k::SendMatteImage(const QXDBandImageParams* band) {
  return SendPlanes(band, {2, 2, kDepth16, 1, {0, 0, 0}, 0, true});
}

QX_PRINTCTL_END
