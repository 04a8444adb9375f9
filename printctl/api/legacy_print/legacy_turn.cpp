/*
 * Clips the job's band to the page's columns, transposes it into a zeroed buffer with 4-byte
 * padded rows, and hands that buffer to the job as its band image. The buffer itself is released
 * when the function returns.
 */
#include "api/legacy_print/legacy_turn.h"

#include <algorithm>
#include <memory>
#include <new>

#include "imaging/band_reshape.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int kTransposeMode = 3;
constexpr int32_t kBytesPerPixel = 3;

}  // namespace

int32_t TurnJobImage(CPrintData& job, int32_t pageWidth) {
  const QXDBandImageParams& band = job.band;
  const QXRect& r = band.bounds;
  // Columns past the page would land above its top once turned.
  const int32_t left = std::max<int32_t>(r.left, 0);
  const int32_t right = std::min<int32_t>(r.right, pageWidth);
  if (right <= left) return Error_FuncParamError;
  QXDBandImageParams source = band;
  // Skips the clipped columns in the source. A band from -2 to 10 starts (0 - (-2)) * 3 = 6 bytes
  // in.
  source.baseAddr = band.baseAddr + static_cast<size_t>(left - r.left) * kBytesPerPixel;
  source.bounds.left = left;
  source.bounds.right = right;

  const int32_t width = r.bottom - r.top;
  const int32_t height = right - left;
  // Each turned row is as long as the band is tall, padded to a multiple of 4 bytes. For example,
  // 5 pixels make 15 bytes and a stride of 16.
  const int32_t stride = (kBytesPerPixel * width + 3) / 4 * 4;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes]());
  if (!buffer) return Error_MemAllocError;
  QXDBandImageParams turned{};
  turned.baseAddr = buffer.get();
  turned.rowBytes = band.rowBytes < 0 ? -stride : stride;
  // Page columns left..right become rows pageWidth-right..pageWidth-left of the turned band.
  turned.bounds = QXRect{r.top, pageWidth - right, r.bottom, pageWidth - left};
  if (CopyBandImageTransposed(&source, &turned, kTransposeMode) == 0) return Error_FuncParamError;
  return job.SetBandImage(&turned);
}

QX_PRINTCTL_END
