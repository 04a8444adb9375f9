// The end of a job of the second build: a job that sent its sheet follows the printer until the sheet
// has printed; an image carried by another job's sheet takes that sheet's result from the shared job
// list. The clean-up after them always runs.
#include "clock.h"
#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "imaging/band_image.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

void TracePrintEndFailure(const char* step) {
  WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : DoPrintEndCheckProc %s\r\n", step);
}

}  // namespace

bool CDllFunc23::DoPrintEndCheckProc(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobPlacedOnSheet, kForever, kJobStatusPollMs)) {
    context->errCode = Error_Printing_Busy;
    TracePrintEndFailure("WaitForBeforeJobStatus Timeout");
    return false;
  }

  if (context->sender != 0) {
    g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobWaitingForPrintEnd);
    if (const int32_t result = WaitForPrintEnd(context); result != Error_NoError) {
      context->errCode = result;
      TracePrintEndFailure("WaitForPrintEnd NG");
      return true;
    }
    context->printFlag = 0;
    context->copyNumber = 1;
    return true;
  }

  // The image lies on another job's sheet: its result is that sheet's.
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobNothingAhead, kForever, kJobStatusPollMs)) {
    context->errCode = Error_Printing_Busy;
    TracePrintEndFailure("WaitForBeforeJobStatus2 Timeout");
    return false;
  }
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobPlacedOnSheet);
  for (;;) {
    PrintEndInfo sheet{};
    // A sheet job that is gone (or a list cleared meanwhile) will never record a result.
    if (!g_printJobInfoList.GetPrintEndInfo(usbNo, context->printSlotJob, &sheet)) {
      context->errCode = Error_Something;
      context->printFlag = 0;
      TracePrintEndFailure("GetPrintEndInfo NG");
      return true;
    }
    if (sheet.recorded != 0) {
      context->errCode = sheet.endErrCode;
      context->printFlag = sheet.endPrintFlag;
      if (sheet.endErrCode != Error_NoError) {
        TracePrintEndFailure("Print Error");
      } else {
        context->copyNumber = 1;
      }
      return true;
    }
    plat::Sleep(kPrinterPollMs);
  }
}

void CDllFunc23::DoPostProc(PrintJobContext* context) {
  if (context == nullptr) return;
  if (context->kgx2 != 0 && context->sender != 0 && context->sheetImageCount > 1) {
    const PrintEndInfo result{1, context->errCode, context->printFlag};
    g_printJobInfoList.SetPrintEndInfo(usbNo, jobSeqId, result);
    // The image the sheet carried reads the result and leaves the list ahead of this job.
    g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobNothingAhead, kForever, kJobStatusPollMs);
  }
  // A held image that ends on its own leaves no file behind; a partner that took it deleted it already,
  // and no other job holds the group before this one leaves it.
  if (context->kgx2 != 0 && context->sender == 0) DeleteTempFile(context);
  DeleteBandImage(&context->sheet);
  DeleteBandImage(&band16);
  context->port = nullptr;
  context->printer = nullptr;
  port.reset();
  printer.reset();
}

QX_PRINTCTL_END
