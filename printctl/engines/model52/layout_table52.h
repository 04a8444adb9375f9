// Model 52's layout table: which image size and multiCut value ask for a sheet of several images, where
// on the sheet each image lies, and how the sheet is cut.
#pragma once

#include <cstdint>
#include <span>

#include "profile/build_profile.h"

QX_PRINTCTL_BEGIN

inline constexpr int kLayoutOffsets52 = 6;
inline constexpr int kLayoutCuts52 = 8;

struct LayoutRow52 {
  int16_t sheetSize[2];  // width, height
  int16_t imageSize[2];  // width, height of each image
  int32_t imageCount;
  int16_t multiCut;  // the job's value that selects the row
  int16_t unused;
  // Rows from the sheet's top row to the image's top row, by position 1..6: the first image lies
  // furthest down, the last at the top.
  int32_t offset[kLayoutOffsets52];
  int32_t cutType;
  int32_t cutlist[kLayoutCuts52];
  int32_t margincut[kLayoutCuts52];
};
static_assert(sizeof(LayoutRow52) == 108);

extern const std::span<const LayoutRow52> kLayoutTable52;

QX_PRINTCTL_END
