// The end of a 23-family job: a job that sent its sheet follows the printer until the sheet has
// printed; an image placed on another job's sheet takes that sheet's result from the shared job
// list. The clean-up after them always runs. Where the full build's stage fails with the job's error,
// the second build's succeeds, the error and print flag carrying the result.
#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "imaging/band_image.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr bool kFailsOnJobError = BuildProfile::kPrintEndFailsOnJobError;
constexpr bool kPlacedBeforeWait = BuildProfile::kPlacedStatusBeforeWait;

void TracePrintEndFailure(const char* step) {
  WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : DoPrintEndCheckProc %s\r\n", step);
}

}  // namespace

bool CDllFunc23::DoPrintEndCheckProc(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobPlacedOnSheet, CPrintJobInfoList23::kNoTimeOut,
                                                 kJobStatusPollMs)) {
    context->errCode = Error_Printing_Busy;
    TracePrintEndFailure("WaitForBeforeJobStatus Timeout");
    return false;
  }

  if (SendsOwnData(*context)) {
    g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobWaitingForPrintEnd);
    if (const int32_t result = WaitForPrintEnd(context); result != Error_NoError) {
      context->errCode = result;
      TracePrintEndFailure("WaitForPrintEnd NG");
      return !kFailsOnJobError;
    }
    context->printFlag = 0;
    context->copyNumber = 1;
    return true;
  }

  // The image lies on another job's sheet: its result is that sheet's.
  if constexpr (kPlacedBeforeWait) g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobPlacedOnSheet);
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobNothingAhead, CPrintJobInfoList23::kNoTimeOut,
                                                 kJobStatusPollMs)) {
    context->errCode = Error_Printing_Busy;
    TracePrintEndFailure("WaitForBeforeJobStatus2 Timeout");
    return false;
  }
  if constexpr (!kPlacedBeforeWait) g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobPlacedOnSheet);
  for (;;) {
    PrintEndInfo sheet{};
    // A sheet job that is gone (or a list cleared meanwhile) will never record a result.
    if (!g_printJobInfoList.GetPrintEndInfo(usbNo, SheetJobSeqId(*context), &sheet)) {
      context->errCode = Error_Something;
      context->printFlag = 0;
      TracePrintEndFailure("GetPrintEndInfo NG");
      return !kFailsOnJobError;
    }
    if (sheet.recorded != 0) {
      context->errCode = sheet.endErrCode;
      context->printFlag = sheet.endPrintFlag;
      if (sheet.endErrCode != Error_NoError) {
        TracePrintEndFailure("Print Error");
        return !kFailsOnJobError;
      }
      context->copyNumber = 1;
      return true;
    }
    plat::Sleep(kPrinterPollMs);
  }
}

void CDllFunc23::DoPostProc(PrintJobContext* context) {
  if (context == nullptr) return;
  if (PrintsSheet(*context) && SendsOwnData(*context) && SheetImageCount(*context) > 1) {
    const PrintEndInfo result{1, context->errCode, context->printFlag};
    g_printJobInfoList.SetPrintEndInfo(usbNo, jobSeqId, result);
    // The images of the sheet read the result and leave the list ahead of this job.
    g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobNothingAhead, CPrintJobInfoList23::kNoTimeOut,
                                              kJobStatusPollMs);
  }
  ReleaseHeldImage(context);
  qx::DeleteBandImage(&context->sheet);
  qx::DeleteBandImage(&band16);
  context->port = nullptr;
  context->printer = nullptr;
  port.reset();
  printer.reset();
}

QX_PRINTCTL_END
