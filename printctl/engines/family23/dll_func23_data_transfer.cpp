// The data-transfer stage of a 23-family job: once the job ahead has sent its data, a job that sends
// a sheet of its own sends it.
#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

void TraceTransferFailure(const char* step) {
  WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : DoDataTransferProc %s\r\n", step);
}

}  // namespace

bool CDllFunc23::DoDataTransferProc(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobSent, CPrintJobInfoList23::kNoTimeOut,
                                                 kJobStatusPollMs)) {
    context->errCode = Error_Printing_Busy;
    TraceTransferFailure("WaitForBeforeJobStatus Timeout");
    return false;
  }
  if (!SendsOwnData(*context)) return true;
  return SendJobData(context);
}

QX_PRINTCTL_END
