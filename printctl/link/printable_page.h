// What becomes of a page before a buffer of its size is made: a page a job can never send keeps
// only its size, and a buffer the library's 32-bit target could never hold is not asked for.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "link/model_tables.h"
#include "link/model16/usb_printer16.h"

QX_PRINTCTL_BEGIN

// The 32-bit target holds no block of 2 GiB or more: a page buffer that large fails there as memory
// that ran out, so it fails so here too, without the attempt.
inline constexpr int64_t kMaxPageBlock = INT32_MAX;

inline constexpr int16_t kModel16PageSeries = BuildProfile::kSeriesModel16;

constexpr bool Is4k12BitPageSeries(int16_t series) {
  return series == 10 || series == 13 || (series == 12 && BuildProfile::k4kServesSeries12);
}

// Bytes of a white 24-bit canvas of the page (rows rounded up to 4 bytes), and of the page's 16-bit
// samples (three a pixel).
constexpr int64_t PageCanvasBytes(int64_t width, int64_t height) { return (width * 3 + 3) / 4 * 4 * height; }
constexpr int64_t PageSamplesBytes(int64_t width, int64_t height) { return width * height * 6; }

constexpr bool FitsPageBlock(int64_t bytes) { return bytes <= kMaxPageBlock; }

// A page whose job keeps its size without its pixels, because the job ends before they would be
// used: on model 16 a page wider than the plane (its band is refused when it would be sent), on the
// 12-bit printers a page whose canvas could be had but whose 16-bit samples could not.
inline bool KeepsPageSizeOnly(int16_t printerID, int16_t width, int16_t height) {
  if (width <= 0 || height <= 0) return false;
  const int16_t series = GetSeriesID(printerID);
  if (series == kModel16PageSeries) return width > CUSBPrinter16::kPlaneWidth;
  return Is4k12BitPageSeries(series) && FitsPageBlock(PageCanvasBytes(width, height)) &&
         !FitsPageBlock(PageSamplesBytes(width, height));
}

QX_PRINTCTL_END
