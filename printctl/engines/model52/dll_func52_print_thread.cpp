// The stages of one model 52 print on its thread. A held image lets the send lock go as soon as it
// is parked, so that the next image of its sheet can be submitted; it is sent with the printer's hold
// flag once its sheet has come, and the sheet's last image, sent without it, prints the sheet.
#include "engines/job_status23.h"
#include "engines/layout_job_values.h"
#include "engines/model52/dll_func52.h"
#include "engines/print_data.h"
#include "imaging/band_image.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

// The printOut value that has the printer keep a held image.
constexpr int16_t kPrintOutKeep = 100;

}  // namespace

void CDllFunc52::InitJobContext(CPrintData* data, JobContext52* context) {
  *context = JobContext52{};
  FillJobContext(data, context);
  context->layoutRow = GetLayoutInfo(&context->printerParams);
  PrepareJobContext(context);
}

void CDllFunc52::PrintThreadMain(CPrintData* data, ThreadResult52* out) {
  TakeJob(data);
  JobContext52 context;
  InitJobContext(data, &context);

  if (DoPreProc1(&context)) {
    const bool held = context.layoutRow != nullptr && context.layoutFlag == 0;
    if (held) ReleaseSendLock(usbNo, out);
    if (DoPreProc2(&context)) {
      if (context.layoutRow != nullptr) {
        // The flag may have changed: a held image that prints a partly filled sheet sends without it.
        const bool keep = context.layoutFlag == 0;
        context.printerParams.fixSW = keep ? 1 : 0;
        if (keep) context.printerParams.printOut = kPrintOutKeep;
      }
      if (DoImageProc(&context)) {
        g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobImageProcessed);
        const bool sent = DoDataTransferProc(&context);
        ReleaseSendLock(usbNo, out);
        if (sent) {
          g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobSent);
          if (context.layoutRow != nullptr || context.printerParams.fixSW != 1) DoPrintEndCheckProc(&context);
        }
      }
    }
  }
  DoPostProc(&context);
  EndJob(data, context, out);
}

bool CDllFunc52::DoDataTransferProc(JobContext52* context) {
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobSent, CPrintJobInfoList23::kNoTimeOut,
                                                 kJobStatusPollMs)) {
    WriteLog(kLogTrace, "%s%s\r\n", kPrintThreadError, "DoDataTransferProc WaitForBeforeJobStatus Timeout");
    context->result = Error_Printing_Busy;
    return false;
  }
  const bool sent = TransferImage(context);
  // The converted image is not needed past its transfer, and a sheet's jobs may wait long for its end.
  DeleteBandImage(&context->dotBand);
  return sent;
}

QX_PRINTCTL_END
