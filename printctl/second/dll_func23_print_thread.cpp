// The thread of one print job of the second build's 23-family engines: an engine of its own for the
// job's printer runs the stages in order, then the job leaves the shared job list and its print data,
// and the caller's callback receives the result as the thread's last action.
#include <cstring>
#include <new>
#include <string>

#include "engines/dll_func23.h"
#include "engines/dll_func41.h"
#include "engines/dll_func_r85.h"
#include "engines/job_status23.h"
#include "engines/job_threads.h"
#include "engines/print_data.h"
#include "engines/temp_image_file.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

namespace {

// The engine of the job's printer series; none when memory runs out.
CDllFunc23* CreateThreadEngine(int16_t series) {
  switch (series) {
    case CDllFuncR85::kFamily:
      return new (std::nothrow) CDllFuncR85();
    case 16:
      return new (std::nothrow) CDllFunc41();
    default:
      return new (std::nothrow) CDllFunc23();
  }
}

}  // namespace

unsigned CDllFunc23::PrintThreadA(void* printData) {
  WriteLog(kLogInfo, "CDllFunc23::PrintThreadA >> START >>\r\n");
  auto* data = static_cast<CPrintData*>(printData);
  if (data == nullptr) {
    WriteLog(kLogError, "CDllFunc23::PrintThreadA << END << [pcprtdt==NULL]\r\n");
    return 0;
  }
  CallbackValues values;
  CDllFunc23* engine = CreateThreadEngine(GetSeriesID(data->idInfo.printerID));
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

void CDllFunc23::InitJobContext(CPrintData* data, PrintJobContext* context) {
  if (data == nullptr || context == nullptr) return;
  *context = PrintJobContext{};
  context->printData = data;
  context->jobSeqId = data->jobSeqId;
  context->jobNo = data->jobNo;
  context->errCode = data->errorCode;
  context->idInfo = data->idInfo;
  context->idInfo.usbNo = static_cast<int16_t>(GetPhysicalUsbNo(data->idInfo));
  context->deck = static_cast<int32_t>(deck);
  context->params = data->printerParamsA;
  context->effect = data->effectParamsA;
  context->band16 = &band16;
  context->kgx2 = GetLayoutInfo(&context->params) ? 1 : 0;
  context->sender = 1;
  const KGx2Layout layout = GetKGx2Layout(&context->params);
  context->secondImageOffset = layout.secondImageOffset;
  if (layout.sheetSizeIndex >= 0 && layout.sheetSizeIndex < kKGx2SizeCount) {
    context->sheetSize[0] = kKGx2Sizes[layout.sheetSizeIndex][0];
    context->sheetSize[1] = kKGx2Sizes[layout.sheetSizeIndex][1];
  }
  // A path that cannot be made whole stays empty: a cut one could name another file.
  std::string path;
  if (MakeTempFilePath(context->idInfo.usbNo, context->deck, 0, &path) && path.size() < sizeof context->tempFilePath) {
    std::memcpy(context->tempFilePath, path.c_str(), path.size() + 1);
  }
  context->printSlotJob = -1;
  context->reverseFlag = 1;
  context->skipFlag = 1;
  PrepareJobContext(context);
}

void CDllFunc23::PrepareJobContext(PrintJobContext* /*context*/) {}

QX_PRINTCTL_END
