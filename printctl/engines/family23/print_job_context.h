// The working record of one job on its print thread: what the stages read and leave for each other.
#pragma once

#include <cstdint>

#include "build_profile.h"
#include "engines/layout_row.h"
#include "fendral.h"

QX_PRINTCTL_BEGIN

class CPrintData;
class CUSBPrinterCtrlBaseMtx;
class CUSBPrinter23;

struct PrintJobContext {
  CPrintData* printData = nullptr;
  int32_t jobSeqId = -1;  // the job's sequence id in the shared job list
  int32_t jobNo = 0;      // the caller's job number
  int32_t errCode = 0;
  int16_t printFlag = 0;     // 1 once the data were sent, 0 again once the print end was confirmed
  int32_t copyNumber = 0;    // 1 once the job's print is confirmed
  QXDIDinfo idInfo{};        // usbNo is the device's slot
  int32_t deck = 0;          // the engine's deck, the job's group number
  QXAPrinterParams params{};
  QXAImageEffectParams effect{};
  // The engine's transfer objects (from PreparePrinter), seen through the context.
  CUSBPrinterCtrlBaseMtx* port = nullptr;
  CUSBPrinter23* printer = nullptr;
  QXDBandImageParams* band16 = nullptr;  // the engine's 48-bit band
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
