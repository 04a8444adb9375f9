// The start of the first stage of a job, the same in both builds: the job has its data and waits for
// its turn on the printer; then a job of its own sheet enters the print list, and an image of a sheet
// has its colours converted before its build's sheet path takes it on.
#include "engines/family23/dll_func23.h"
#include "engines/layout_job_values.h"
#include "engines/print_data.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

bool WaitForJobTurn(PrintJobContext* context) {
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

}  // namespace

bool CDllFunc23::DoPreProc1(PrintJobContext* context) {
  if (context == nullptr || !WaitForJobTurn(context)) return false;
  if (!PrintsSheet(*context)) {
    if (DoPreProc1_NormalJob(context)) return true;
    WriteLog(kLogTrace, "%sDoPreProc1 DoPreProc1_NormalJob NG\r\n", kPrintThreadError);
    return false;
  }
  // Each image is converted on its own here, so that the composed sheet is not converted again.
  QXDBandImageParams band = context->printData->GetBandImage();
  if (const int32_t result = DoColorConvert(&band, &context->effect); result != Error_NoError) {
    WriteLog(kLogTrace, "%sDoPreProc1 DoColorConvert NG\r\n", kPrintThreadError);
    context->errCode = result;
    return false;
  }
  context->effect.DLLColorTabel = -1;
  context->effect.pContTbl = nullptr;
  return DoPreProc1_SheetJob(context, &band);
}

QX_PRINTCTL_END
