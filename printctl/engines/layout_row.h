// A row of an engine's layout table: how several images of one size are placed on one sheet. The
// tables are built into the library, one per model.
#pragma once

#include <cstdint>
#include <span>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

inline constexpr int kLayoutPositions = 5;

struct LayoutRow {
  int16_t sheetSize[2];  // width, height of the composed sheet's print size
  int16_t imageSize[2];  // width, height of each image
  int16_t imageCount;
  int16_t reserved;      // zero
  int16_t layoutCode;    // the multiCut value that asks for the row
  int16_t headerCode;    // the multiCut value the sheet's print header carries
  int32_t positionOffset[kLayoutPositions];  // rows down the sheet of positions 1..5
  int32_t droppable;     // a lone first image may print without the layout
};
static_assert(sizeof(LayoutRow) == 40);

using LayoutTable = std::span<const LayoutRow>;

// The print parameters of the sheet that a row composes: its size and header code, as part of a layout.
inline void ApplyLayoutSheet(const LayoutRow& row, QXAPrinterParams* params) {
  params->flags1 |= 0x20;
  params->multiCut = row.headerCode;
  params->printPixel[0] = row.sheetSize[0];
  params->printPixel[1] = row.sheetSize[1];
}

QX_PRINTCTL_END
