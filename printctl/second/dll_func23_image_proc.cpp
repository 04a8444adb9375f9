// The image-processing stage of a job of the second build: its band, or the two-image sheet that
// carries it, into the 48-bit band that the printer receives.
#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "engines/print_data.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kLayoutPart = 0x20;      // flags1: the print is part of a sheet
// The taller image of the 23 line is cut twice from its sheet.
constexpr int16_t kTallImage[2] = {1864, 1346};
constexpr int16_t kTallImageCut = 2;
constexpr int16_t kImageCut = 1;

bool Fail(PrintJobContext* context, int32_t code, const char* step) {
  context->errCode = code;
  WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : DoImageProc %s\r\n", step);
  return false;
}

// The print parameters of the sheet that carries the job's image.
void ApplySheet(PrintJobContext* context) {
  QXAPrinterParams& params = context->params;
  const bool tall = params.printPixel[0] == kTallImage[0] && params.printPixel[1] == kTallImage[1];
  params.multiCut = tall ? kTallImageCut : kImageCut;
  params.flags1 |= kLayoutPart;
  params.printPixel[0] = context->sheetSize[0];
  params.printPixel[1] = context->sheetSize[1];
}

}  // namespace

bool CDllFunc23::DoImageProc(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobImageProcessed,
                                                 CPrintJobInfoList23::kNoTimeOut, kJobStatusPollMs)) {
    return Fail(context, Error_Printing_Busy, "WaitForBeforeJobStatus Timeout");
  }
  // Its image waits in a held group or lies on another job's sheet.
  if (context->sender == 0) return true;
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobImageProcessing);

  QXDBandImageParams source{};
  if (context->kgx2 != 0) {
    source = context->sheet;
    ApplySheet(context);
  } else if (context->printData != nullptr) {
    source = context->printData->GetBandImage();
  }

  return ProcessImage(context, source);
}

QX_PRINTCTL_END
