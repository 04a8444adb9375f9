// The stages of one model 2600 print on its thread: wait for its turn, convert the image through the
// job's LUT into packed R-G-B rows, send it, and follow the job to its end; a job the printer keeps
// (fixSW 1) is not followed.
#include "engines/job_status23.h"
#include "engines/model2600/dll_func2600.h"
#include "engines/print_data.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

void CDllFunc2600::InitJobContext(CPrintData* data, JobContext2600* context) {
  *context = JobContext2600{};
  FillJobContext(data, context);
  PrepareJobContext(context);
}

void CDllFunc2600::PrintThreadMain(CPrintData* data, ThreadResult2600* out) {
  TakeJob(data);
  JobContext2600 context;
  InitJobContext(data, &context);

  if (DoPreProc1(&context) && DoImageProc(&context)) {
    g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobImageProcessed);
    const bool sent = TransferImage(&context);
    ReleaseSendLock(usbNo, out);
    if (sent && context.printerParams.fixSW != 1) {
      g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobSent);
      DoPrintEndCheckProc(&context);
    }
  }
  DoPostProc(&context);
  EndJob(data, context, out);
}

bool CDllFunc2600::DoPreProc1(JobContext2600* context) {
  if (!g_printJobInfoList.MoveJob_WaitingToPrint(usbNo, jobSeqId, 0, CPrintJobInfoList23::kNoTimeOut, 1)) {
    WriteLog(kLogTrace, "[Thread(DLL:%d,PRN:%d)]DoPreProc1 Error : MoveJob_WaitingToPrint Timeout\r\n", jobSeqId,
             context->printerJobNo);
    context->result = Error_Printing_Busy;
    return false;
  }
  return true;
}

QX_PRINTCTL_END
