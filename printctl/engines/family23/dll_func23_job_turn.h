// The start of the first stage of a job, the same in both builds: the job has its data, then waits
// for its turn on the printer. False with the job's error set when either fails.
#pragma once

#include "engines/family23/print_job_context.h"
#include "engines/layout_job_values.h"
#include "engines/print_data.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

inline bool WaitForJobTurn(PrintJobContext* context) {
  if (context->printData == nullptr) {
    context->errCode = Error_FuncParamError;
    return false;
  }
  if (!g_printJobInfoList.WaitToStart(context->idInfo.usbNo, context->jobSeqId, kForever)) {
    WriteLog(kLogTrace, "%sDoPreProc1 WaitToStart Timeout\r\n", kPrintThreadError);
    context->errCode = Error_Printing_Busy;
    return false;
  }
  return true;
}

QX_PRINTCTL_END
