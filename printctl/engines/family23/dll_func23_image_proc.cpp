// The image-processing stage of a 23-family job: its band, or the sheet that carries it, into the
// 48-bit band that the printer receives.
#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "engines/print_data.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

bool Fail(PrintJobContext* context, int32_t code, const char* step) {
  context->errCode = code;
  WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : DoImageProc %s\r\n", step);
  return false;
}

}  // namespace

bool CDllFunc23::DoImageProc(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobImageProcessed,
                                                 CPrintJobInfoList23::kNoTimeOut, kJobStatusPollMs)) {
    return Fail(context, Error_Printing_Busy, "WaitForBeforeJobStatus Timeout");
  }
  // Its image waits in a held group or was placed on another job's sheet.
  if (!SendsOwnData(*context)) return true;
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobImageProcessing);

  QXDBandImageParams source{};
  if (PrintsSheet(*context)) {
    source = context->sheet;
    ApplySheetParams(context);
  } else if (context->printData != nullptr) {
    source = context->printData->GetBandImage();
  }

  return ProcessImage(context, source);
}

QX_PRINTCTL_END
