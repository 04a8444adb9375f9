/*
 * Checks a colour-table file image and takes a band through the copy, table, sharpening and
 * scaling steps of the oldest series' exports. A step that makes new pixels moves its buffer into
 * WorkBand::pixels and points band.baseAddr at it. That frees the buffer it replaces, so the
 * caller's pixels are only read. CopyPixels, SharpenBand and ScaleBand leave work unchanged when
 * they fail.
 */
#include "api/oldest/qxux_image_prep.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "api/oldest/qxux_road.h"
#include "imaging/apt_m.h"
#include "imaging/band_lut.h"
#include "imaging/band_scale.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

namespace {

// The absolute value is taken in 64 bits so the most negative rowBytes cannot overflow. rowBytes
// -12 over rows 0 to 3 gives 36 bytes.
size_t BlockSize(const QXDBandImageParams& band) {
  return static_cast<size_t>(std::abs(static_cast<int64_t>(band.rowBytes))) *
         static_cast<size_t>(band.bounds.bottom - band.bounds.top);
}

}  // namespace

bool IsValidLutImage(const uint8_t* image, uint32_t size) {
  if (image == nullptr) return true;
  return size >= kLutImageMinimumSize && std::memcmp(image, kLutImageSignature, sizeof kLutImageSignature) == 0;
}

bool CopyPixels(WorkBand& work) {
  const size_t size = BlockSize(work.band);
  std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size]);
  if (!copy) return false;
  std::memcpy(copy.get(), work.band.baseAddr, size);
  work.pixels = std::move(copy);
  work.band.baseAddr = work.pixels.get();
  return true;
}

bool ApplyLut(WorkBand& work, const uint8_t* table) { return ApplyBandLUT(&work.band, table) != 0; }

int32_t SharpenBand(WorkBand& work, int16_t level, int orientation, int16_t printerID, bool ramp, uint8_t* into) {
  std::unique_ptr<uint8_t[]> sharpened;
  if (into == nullptr) {
    sharpened.reset(new (std::nothrow) uint8_t[BlockSize(work.band)]);
    if (!sharpened) return Error_MemAllocError;
    into = sharpened.get();
  }
  CAptM aptM;
  if (ramp) aptM.SetRampFlag(1);
  // A zero from DoAptMToBuffer is a failure. The preset is chosen by the printer's series, not its
  // id.
  if (aptM.DoAptMToBuffer(&work.band, into, level, orientation, GetSeriesID(printerID)) == 0) return Error_Something;
  // With a caller's `into`, sharpened is empty. So this frees any earlier owned buffer, and the
  // band points at the caller's block.
  work.pixels = std::move(sharpened);
  work.band.baseAddr = into;
  return 0;
}

int32_t MaxScaledEdge(int16_t printerID) {
  switch (printerID) {
    case 1:
      return 2788;
    case 2:
      return 1920;
    case 4:
      return 2132;
    default:
      return 1676;
  }
}

int32_t ScaleBand(WorkBand& work, int16_t percent, int16_t printerID) {
  const QXRect from = work.band.bounds;
  const int32_t max = MaxScaledEdge(printerID);
  // A band that starts at or past the edge would leave a canvas of negative size.
  if (from.left >= max || from.top >= max) return kQxuxBadValue;
  int64_t right = from.left + static_cast<int64_t>(from.right - from.left) * percent / 100;
  int64_t bottom = from.top + static_cast<int64_t>(from.bottom - from.top) * percent / 100;
  right = std::min<int64_t>(right, max);
  bottom = std::min<int64_t>(bottom, max);
  // Every maximum is even, so raising an odd right edge never passes it. 102 wide at 50% ends at
  // 51 and becomes 52.
  if (right % 2 != 0) ++right;
  const int32_t width = static_cast<int32_t>(right - from.left);
  const int32_t height = static_cast<int32_t>(bottom - from.top);
  // A short band can scale to nothing: 3 rows at 25% give a height of 0, returned as 1.
  if (width <= 0 || height <= 0) return Error_Something;
  // Rows are padded to whole 4-byte words: width 5 needs 15 bytes and gets 16.
  int32_t stride = (3 * width + 3) / 4 * 4;
  const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
  std::unique_ptr<uint8_t[]> canvas(new (std::nothrow) uint8_t[size]);
  if (!canvas) return Error_Something;
  std::memset(canvas.get(), 0xFF, size);
  if (work.band.rowBytes < 0) stride = -stride;
  QXDBandImageParams to{canvas.get(), stride, {from.left, from.top, static_cast<int32_t>(right), static_cast<int32_t>(bottom)}};
  if (ScaleImage(&work.band, &to, percent) == 0) return Error_Something;
  work.pixels = std::move(canvas);
  work.band = to;
  return 0;
}

QX_PRINTCTL_END
