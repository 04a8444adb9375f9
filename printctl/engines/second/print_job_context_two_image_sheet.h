// The working record of one job on its print thread in the second build: what the stages read and
// leave for each other. In place of the full build's layout rows it carries the two-image sheet, whose
// sizes and layout stand here too.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "engines/family23/print_job_context_common.h"
#include "pelvant.h"

QX_PRINTCTL_BEGIN

// Print sizes of the two-image sheets, by index: images, sheets and the sizes the printer is asked
// about.
inline constexpr int kKGx2SizeCount = 9;
inline constexpr int16_t kKGx2Sizes[kKGx2SizeCount][2] = {
    {1864, 1228}, {1864, 2730}, {1568, 1076}, {1568, 2128}, {1864, 2422},
    {1568, 2190}, {1864, 1218}, {1864, 2454}, {1864, 1346},
};

// Where a sheet's images go: the sheet's size index and the row at which the lower image begins.
struct KGx2Layout {
  int32_t sheetSizeIndex;
  int32_t secondImageOffset;
};

// The longest temporary-file path a job keeps, with its terminating zero.
inline constexpr size_t kTempFilePathSize = 260;

struct PrintJobContext : PrintJobContextCommon {
  uint8_t kgx2 = 0;          // the job asks for a two-image sheet its engine composes
  uint8_t sender = 1;        // 0 while this job's image is held or carried by another job's sheet
  int16_t sheetSize[2] = {};  // width, height
  int32_t secondImageOffset = 0;  // the row where the image placed first on the sheet begins
  QXDBandImageParams sheet{};  // the composed 24-bit sheet; owned, freed by DoPostProc
  int32_t sheetImageCount = 0;
  char tempFilePath[kTempFilePathSize] = {};  // empty when the library's folder is unknown
  int32_t printSlotJob = -1;  // the job whose sheet carries this job's image
  uint8_t reverseFlag = 1;
  uint8_t skipFlag = 1;
  int32_t expectedPrintCount = 0;  // model 16 only
};

// What the stages both builds run ask of a job's sheet. Its image is held or carried by another job's
// sheet while it sends no data of its own.
inline bool SendsOwnData(const PrintJobContext& context) { return context.sender != 0; }
// The job prints a two-image sheet, which carries the print parameters of ApplySheetParams.
// The job whose sheet printed this job's image, and the images a sent sheet carries.
inline int32_t SheetJobSeqId(const PrintJobContext& context) { return context.printSlotJob; }
inline int32_t SheetImageCount(const PrintJobContext& context) { return context.sheetImageCount; }
inline bool PrintsSheet(const PrintJobContext& context) { return context.kgx2 != 0; }
// The print parameters of the sheet that carries the job's image: part of a sheet, of the sheet's
// size, cut once, or twice for the 23 line's taller image.
inline void ApplySheetParams(PrintJobContext* context) {
  constexpr uint32_t kLayoutPart = 0x20;  // flags1
  QXAPrinterParams& params = context->params;
  const bool tall = params.printPixel[0] == 1864 && params.printPixel[1] == 1346;
  params.multiCut = tall ? 2 : 1;
  params.flags1 |= kLayoutPart;
  params.printPixel[0] = context->sheetSize[0];
  params.printPixel[1] = context->sheetSize[1];
}

QX_PRINTCTL_END
