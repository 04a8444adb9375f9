// The image work of the 4-series sends before a band goes to the printer's memory: the colour
// conversion of series 7, the caller's table, the library's sharpening in place of the printer's own,
// then the three planes. The caller's pixels are never changed.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

class CUSBPrinterCtrl4k;

inline constexpr int16_t kNoSharpening = -1;
// The highest sharpness (-1 none) and colour table (-1 none) the 4-series image and print exports take.
inline constexpr int16_t kMaxSharpness = 9;
inline constexpr int16_t kMaxColorTable = 2;

struct ImagePrep4k {
  const uint8_t* lut = nullptr;  // 768 bytes, or none
  int16_t colorTable = -1;       // 0..2: series 7's colour conversion
  int16_t sharpness2 = -1;       // 0..5: the smoothing sharpening first (print jobs)
  int16_t level = kNoSharpening; // the sharpening level, 0 or more
};

// The sharpening level of a caller's `sharpness` (-1 none, 0..9) with `raise` added; none stays none.
constexpr int16_t SharpeningLevel(int16_t sharpness, int16_t raise) {
  return sharpness < 0 ? kNoSharpening : static_cast<int16_t>(sharpness + raise);
}

// Prepares the band as asked and sends its planes through the open controller, whose printer id is
// set. `ownPixels`: the band's pixels belong to the job and may be changed where they are. 0, 202 when
// a copy cannot be had, 1 when a filter step fails, or the controller's last error.
int32_t PrepareAndSend4k(CUSBPrinterCtrl4k& controller, const QXDBandImageParams& band, bool ownPixels,
                         const ImagePrep4k& prep);

QX_PRINTCTL_END
