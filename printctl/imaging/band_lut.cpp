/*
 * Maps each byte of a 24-bit band through one of three 256-entry tables in place, in row strips
 * handed out by ParallelRows.
 */
#include "imaging/band_lut.h"

#include "imaging/band_layout.h"
#include "imaging/parallel_rows.h"

namespace qx {

int ApplyBandLUT(QXDBandImageParams* band, const uint8_t* table) {
  BandLayout layout;
  if (table == nullptr || GetBandLayout(band, 3, &layout) != BandStatus::Ok) {
    return 0;
  }
  const uint8_t* red = table;
  const uint8_t* green = table + 256;
  const uint8_t* blue = table + 512;
  ParallelRows(layout.height, layout.width, [&](int32_t begin, int32_t end) {
    for (int32_t i = begin; i < end; ++i) {
      // Rows are taken in memory order because each pixel stands alone; only width x 3 bytes of a
      // row are touched, so padding keeps its values.
      uint8_t* p = layout.MemoryRow(i);
      for (int32_t x = 0; x < layout.width; ++x, p += 3) {
        p[0] = blue[p[0]];
        p[1] = green[p[1]];
        p[2] = red[p[2]];
      }
    }
  });
  return 1;
}

}  // namespace qx
