// The working record of one job on its print thread: what the stages read and leave for each other.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "engines/family23/print_job_context_common.h"
#include "engines/layout_row.h"

QX_PRINTCTL_BEGIN

struct PrintJobContext : PrintJobContextCommon {
  const LayoutRow* layoutRow = nullptr;
  uint8_t sendsData = 1;     // 0 while the image waits in a held group or was placed on another sheet
  QXDBandImageParams sheet{};  // the composed 24-bit layout sheet; owned, freed by DoPostProc
  int32_t position = 0;      // 1-based place on the sheet, or the number of images a sheet carries
  int32_t sheetJobSeqId = -1;  // the job that printed this job's image
  uint8_t reverseFlag = 1;
  uint8_t skipFlag = 1;
  int32_t expectedPrintCount = 0;  // model 16 only
};

// What the stages both builds run ask of a job's sheet. Its image waits in a held group or was placed
// on another job's sheet while it sends no data of its own.
inline bool SendsOwnData(const PrintJobContext& context) { return context.sendsData != 0; }
// The job prints a composed sheet, which carries the print parameters of ApplySheetParams.
// The job whose sheet printed this job's image, and the images a sent sheet carries.
inline int32_t SheetJobSeqId(const PrintJobContext& context) { return context.sheetJobSeqId; }
inline int32_t SheetImageCount(const PrintJobContext& context) { return context.position; }
inline bool PrintsSheet(const PrintJobContext& context) { return context.layoutRow != nullptr; }
// The composed sheet prints with the row's header values.
inline void ApplySheetParams(PrintJobContext* context) { ApplyLayoutSheet(*context->layoutRow, &context->params); }

QX_PRINTCTL_END
