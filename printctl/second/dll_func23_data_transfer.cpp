// The data-transfer stage of a job of the second build: once the job ahead has sent its data, a job
// that sends a sheet sends it.
#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

bool CDllFunc23::DoDataTransferProc(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobSent, CPrintJobInfoList23::kNoTimeOut,
                                                 kJobStatusPollMs)) {
    context->errCode = Error_Printing_Busy;
    WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : DoDataTransferProc WaitForBeforeJobStatus Timeout\r\n");
    return false;
  }
  if (context->sender == 0) return true;
  return SendJobData(context);
}

QX_PRINTCTL_END
