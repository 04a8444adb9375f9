// The largest page a printer prints: a page beyond it is refused before a buffer of its size exists.
#pragma once

#include <algorithm>
#include <cstdint>

#include "build_profile.h"
#include "link/model_tables.h"
#include "link/model16/usb_printer16.h"

QX_PRINTCTL_BEGIN

struct PageSize {
  int16_t width;
  int16_t height;
};

// The 12-bit 4k printers print a full multipanel page at most, the largest sheet they take.
inline constexpr PageSize kLargestPage4k12 = {1868, 5448};
inline constexpr int16_t kLargestPageModel16Series = BuildProfile::k4kServesSeries12 ? 18 : 12;

constexpr bool Is4k12BitPageSeries(int16_t series) {
  return series == 10 || series == 13 || (series == 12 && BuildProfile::k4kServesSeries12);
}

// The largest standard and fine sizes of model 16's sheet table.
inline PageSize LargestPage16() {
  PageSize largest{0, 0};
  for (const MultiCutSize& row : MultiCutSizes()) {
    for (const int16_t* size : {row.standard, row.fine}) {
      largest.width = std::max(largest.width, size[0]);
      largest.height = std::max(largest.height, size[1]);
    }
  }
  return largest;
}

// The largest page of the printer's series, from its sheet tables; {0, 0} for a printer whose pages
// the library does not make itself.
inline PageSize LargestPage(int16_t printerID) {
  const int16_t series = GetSeriesID(printerID);
  if (Is4k12BitPageSeries(series)) return kLargestPage4k12;
  if (series == kLargestPageModel16Series) return LargestPage16();
  return {0, 0};
}

// A page wider or longer than the printer's largest; never for a printer without a known largest.
inline bool ExceedsLargestPage(int16_t printerID, int16_t width, int16_t height) {
  const PageSize largest = LargestPage(printerID);
  return largest.width != 0 && (width > largest.width || height > largest.height);
}

QX_PRINTCTL_END
