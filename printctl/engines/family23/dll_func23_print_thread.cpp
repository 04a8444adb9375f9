// The thread of one print job of the 23 family's engines: an engine of its own for the job's
// printer runs the stages in order, then the job leaves the shared job list and its print data,
// and the caller's callback receives the result as the thread's last action.
#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "engines/job_threads.h"
#include "engines/print_data.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

unsigned CDllFunc23::PrintThreadA(void* printData) {
  WriteLog(kLogInfo, "CDllFunc23::PrintThreadA >> START >>\r\n");
  auto* data = static_cast<CPrintData*>(printData);
  if (data == nullptr) {
    WriteLog(kLogError, "CDllFunc23::PrintThreadA << END << [pcprtdt==NULL]\r\n");
    return 0;
  }
  CallbackValues values;
  CDllFunc23* engine = CreateThreadEngine(*data);
  if (engine != nullptr) {
    data->runningEngine.reset(engine);
    engine->PrintThreadMain(data, &values);
    data->runningEngine.reset();
  } else {
    // Without an engine the stages cannot run; the job still ends as every job does. The
    // submission accepted only records whose device slot is their slot modulo the listing's 32.
    WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : CreateEngine NG\r\n");
    values = {data->completionCallback, Error_MemAllocError, 0, data->idInfo.usbNo, data->jobNo, 0};
    g_printJobInfoList.DeleteJob(data->idInfo.usbNo % kPrinterSlots, data->jobSeqId);
  }
  const int32_t printerId = data->idInfo.printerID;
  FreeJobThreadData(data);

  if (values.callback != nullptr) {
    WriteLog(kLogError,
             "CDllFunc23::PrintThreadA << END << [usbNo:%d, printerID:%d, jobId:%d, errCode:%d, printFlag:%d, "
             "copyNumber:%d]\r\n",
             values.usbNo, printerId, values.jobNo, values.errCode, values.printFlag, values.copyNumber);
    // The caller's code may be gone with a library being unloaded.
    if (MayCallJobCallback()) {
      values.callback(values.errCode, values.printFlag, static_cast<int16_t>(values.usbNo), values.jobNo,
                      values.copyNumber);
    } else {
      WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : Callback NG [detaching]\r\n");
    }
  }
  EndJobThread();
  return 0;
}

void CDllFunc23::PrintThreadMain(CPrintData* data, CallbackValues* values) {
  if (data == nullptr || values == nullptr) return;
  SetPrinterModel(data->idInfo.printerID);
  usbNo = static_cast<int16_t>(GetPhysicalUsbNo(data->idInfo));
  printerID = data->idInfo.printerID;
  jobSeqId = data->jobSeqId;
  jobNo = data->jobNo;
  PrintJobContext context;
  InitJobContext(data, &context);

  if (DoPreProc1(&context) && DoPreProc2(&context) && DoImageProc(&context)) {
    g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobImageProcessed);
    if (DoDataTransferProc(&context)) {
      g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobSent);
      DoPrintEndCheckProc(&context);
    }
  }
  DoPostProc(&context);

  *values = {data->completionCallback, context.errCode, context.printFlag, data->idInfo.usbNo, context.jobNo,
             context.copyNumber};
  g_printJobInfoList.DeleteJob(usbNo, jobSeqId);
}

QX_PRINTCTL_END
