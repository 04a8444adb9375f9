// The thread of one model 2600 print: an engine of its own runs the stages in order (wait for its
// turn, convert the image through the job's LUT into packed R-G-B rows, send it, follow the job to its
// end), then the job leaves the shared job list and its print data, and the caller's callback gets
// the result as the thread's last action.
#include <new>

#include "clock.h"
#include "engines/job_status23.h"
#include "engines/job_threads.h"
#include "engines/model2600/dll_func2600.h"
#include "engines/print_data.h"
#include "imaging/band_image.h"
#include "imaging/band_layout.h"
#include "imaging/band_reshape.h"
#include "imaging/image_filter.h"
#include "link/api_error.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/model2600/usb_printer_binary.h"
#include "link/record_formatters.h"
#include "link/send_image_print_lock.h"
#include "link/usb_printer_ctrl_base_mtx.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kForever = CPrintJobInfoList23::kNoTimeOut;
// The status the job ahead must reach before a job's print-end check: none of this model publishes it,
// so the check starts once the job ahead has left the list.
constexpr int32_t kPrintEndTurn = 9;

#define THREAD_TAG "[Thread(DLL:%d,PRN:%d)]"

void LogRecord(const char* format, const char* text) { WriteLog(kLogInfo, format, text); }

}  // namespace

unsigned CDllFunc2600::PrintThreadA(void* printData) {
  auto* data = static_cast<CPrintData*>(printData);
  if (data == nullptr) {
    WriteLog(kLogInfo, "%s\r\n", "PrintThreadA >> START >>");
    WriteLog(kLogError, "%s\r\n", "PrintThreadA << END << [pcprtdt==NULL]");
    return 0;
  }
  WriteLog(kLogInfo, THREAD_TAG "PrintThreadA >> START >>\r\n", data->jobSeqId, data->jobNo);
  WriteLog(kLogInfo, "%s\r\n", "QXUASendImagePrint >> START >>");
  // Each record is formatted into a text of its own size, which the formatters never overrun.
  char text[kRecordTextSize];
  FormatQXAPrinterParams(&data->printerParamsA, text, sizeof(text));
  LogRecord("    [QXAPrinterParams] %s\r\n", text);
  const QXDBandImageParams band = data->GetBandImage();
  FormatQXDBandImageParams(&band, text, sizeof(text));
  LogRecord("    [QXDBandImageParams] %s\r\n", text);
  FormatQXAImageEffectParams(&data->effectParamsA, text, sizeof(text));
  LogRecord("    [QXAImageEffectParams] %s\r\n", text);

  ThreadResult2600 out;
  auto* engine = new (std::nothrow) CDllFunc2600();
  if (engine != nullptr) {
    data->runningEngine.reset(engine);
    engine->PrintThreadMain(data, &out);
    data->runningEngine.reset();
  } else {
    // Without an engine the stages cannot run; the job still ends as every job does.
    WriteLog(kLogTrace, THREAD_TAG "PrintThreadA Error : CreateEngine NG\r\n", data->jobSeqId, data->jobNo);
    out.callback = data->completionCallback;
    out.result = Error_MemAllocError;
    out.usbNo = data->idInfo.usbNo;
    out.jobNo = data->jobNo;
    g_printJobInfoList.DeleteJob(data->idInfo.usbNo, data->jobSeqId);
  }
  const int32_t jobSeqId = data->jobSeqId;
  const int16_t printerId = data->idInfo.printerID;
  const int16_t slot = data->idInfo.usbNo;
  out.usbNo = slot;
  FreeJobThreadData(data);
  // An image never sent may still hold the lock.
  if (out.printFlag == 0) ReleaseSendLock(slot, &out);
  if (out.callback != nullptr) {
    WriteLog(kLogError,
             THREAD_TAG "PrintThreadA << END << [usbNo:%d, printerID:%d, prnJobId:%d, errCode:0x%04X, printFlag:%d, "
                        "copyNumber:%d]\r\n",
             jobSeqId, out.jobNo, out.usbNo, printerId, out.jobNo, out.result, out.printFlag, out.endConfirmed);
    // The caller's code may be gone with a library being unloaded.
    if (MayCallJobCallback()) {
      out.callback(out.result, out.printFlag, out.usbNo, out.jobNo, out.endConfirmed);
    } else {
      WriteLog(kLogTrace, "%s\r\n", "PrintThreadA Error : Callback NG [detaching]");
    }
  }
  EndJobThread();
  return 0;
}

void CDllFunc2600::ReleaseSendLock(int16_t slot, ThreadResult2600* out) {
  if (out->lockReleased) return;
  UnlockSendImagePrint(slot);
  out->lockReleased = true;
}

void CDllFunc2600::InitJobContext(CPrintData* data, JobContext2600* context) {
  *context = JobContext2600{};
  context->printData = data;
  context->jobSeqId = data->jobSeqId;
  context->printerJobNo = data->printerJobNo;
  context->result = data->errorCode;
  context->idInfo = data->idInfo;
  context->printerParams = data->printerParamsA;
  context->effectParams = data->effectParamsA;
  PrepareJobContext(context);
}

void CDllFunc2600::PrintThreadMain(CPrintData* data, ThreadResult2600* out) {
  usbNo = data->idInfo.usbNo;
  printerID = data->idInfo.printerID;
  jobNo = data->jobNo;
  jobSeqId = data->jobSeqId;
  SetPrinterModel(printerID);
  JobContext2600 context;
  InitJobContext(data, &context);

  if (DoPreProc1(&context) && DoImageProc(&context)) {
    g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobImageProcessed);
    const bool sent = DoDataTransferProc(&context);
    ReleaseSendLock(usbNo, out);
    if (sent && context.printerParams.fixSW != 1) {
      g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobSent);
      DoPrintEndCheckProc(&context);
    }
  }
  DoPostProc(&context);

  out->callback = data->completionCallback;
  out->result = context.result;
  out->printFlag = context.printFlag;
  out->usbNo = usbNo;
  out->jobNo = jobNo;
  out->endConfirmed = context.endConfirmed;
  g_printJobInfoList.DeleteJob(usbNo, jobSeqId);
}

bool CDllFunc2600::DoPreProc1(JobContext2600* context) {
  if (!g_printJobInfoList.MoveJob_WaitingToPrint(usbNo, jobSeqId, 0, kForever, 1)) {
    WriteLog(kLogTrace, THREAD_TAG "DoPreProc1 Error : MoveJob_WaitingToPrint Timeout\r\n", jobSeqId,
             context->printerJobNo);
    context->result = Error_Printing_Busy;
    return false;
  }
  return true;
}

bool CDllFunc2600::DoImageProc(JobContext2600* context) {
  CPrintData* data = context->printData;
  QXDBandImageParams band = data->GetBandImage();
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobImageProcessed, kForever, kJobStatusPollMs)) {
    WriteLog(kLogTrace, "%s\r\n", "CDllFunc52::PrintThreadA Error : DoImageProc WaitForBeforeJobStatus Timeout");
    context->result = Error_Printing_Busy;
    return false;
  }
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobImageProcessing);
  if (context->effectParams.pContTbl != nullptr) {
    CImageFilter filter;
    if (const int result = filter.DoConvert(&band, nullptr, context->effectParams.pContTbl, nullptr, 0); result != 0) {
      WriteLog(kLogTrace, "%s\r\n", "CDllFunc52::PrintThreadA Error : DoImageProc DoColorEffect NG");
      context->result = ToApiError(result);
      return false;
    }
  }
  if (ConvertFromFrame2Dot(&band, &context->dotBand) == 0) {
    WriteLog(kLogTrace, "%s\r\n", "CDllFunc52::PrintThreadA Error : DoImageProc ConvertFromFrame2Dot NG");
    context->result = Error_MemAllocError;
    return false;
  }
  // The packed rows lie top row first and back to back: a top-down band of three bytes a pixel.
  context->dotBand.rowBytes = -static_cast<int32_t>(qx::RectWidth(context->dotBand.bounds) * 3);
  data->DeleteBandImage();
  return true;
}

int32_t CDllFunc2600::PreparePrinter(JobContext2600* context) {
  if (port && printer) return 0;
  port.reset(new (std::nothrow) CUSBPrinterCtrlBaseMtx(usbNo));
  if (!port) {
    WriteLog(kLogTrace, THREAD_TAG "PreparePrinter Error : CUSBPrinterCtrlBaseMtx NG\r\n", jobSeqId,
             context->printerJobNo);
    return Error_MemAllocError;
  }
  port->SetPipes(CUSBPrinter2600::kOutPipe, CUSBPrinter2600::kInPipe);
  printer.reset(new (std::nothrow) CUSBPrinter2600());
  if (!printer) {
    WriteLog(kLogTrace, THREAD_TAG "PreparePrinter Error : CUSBPrinter2600 NG\r\n", jobSeqId, context->printerJobNo);
    return Error_MemAllocError;
  }
  context->port = port.get();
  context->printer = printer.get();
  return 0;
}

int32_t CDllFunc2600::SendImagePrint(JobContext2600* context) {
  if (!port->OpenPipe(CUSBPrinter2600::kOutPipe, g_interfaceName.load(), kOpenTimeout)) return port->GetLastError();
  const bool ok = printer->SendImagePrint(port.get(), &context->dotBand, &context->printerParams,
                                          &context->effectParams);
  port->ClosePipe(CUSBPrinter2600::kOutPipe);
  return ok ? 0 : printer->GetLastError();
}

bool CDllFunc2600::DoDataTransferProc(JobContext2600* context) {
  if (const int32_t result = PreparePrinter(context); result != 0) {
    WriteLog(kLogTrace, THREAD_TAG "DoDataTransferProc Error : PreparePrinter NG\r\n", jobSeqId,
             context->printerJobNo);
    context->result = result;
    return false;
  }
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobSending);
  if (const int32_t result = SendImagePrint(context); result != 0) {
    WriteLog(kLogTrace, THREAD_TAG "DoDataTransferProc Error : SendImagePrint NG\r\n", jobSeqId,
             context->printerJobNo);
    context->result = result;
    return false;
  }
  context->printFlag = 1;
  return true;
}

bool CDllFunc2600::DoPrintEndCheckProc(JobContext2600* context) {
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kPrintEndTurn, kForever, kJobStatusPollMs)) {
    WriteLog(kLogTrace, THREAD_TAG "DoPrintEndCheckProc Error : WaitForBeforeJobStatus Timeout\r\n", jobSeqId,
             context->printerJobNo);
    context->result = Error_Printing_Busy;
    return false;
  }
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobWaitingForPrintEnd);
  context->result = WaitForPrintEnd(port.get(), printer.get(), context->printerJobNo, kNoTimeout);
  if (context->result == 0) {
    context->endConfirmed = 1;
    return true;
  }
  WriteLog(kLogTrace, THREAD_TAG "DoPrintEndCheckProc Error : WaitForPrintEnd NG\r\n", jobSeqId,
           context->printerJobNo);
  return false;
}

void CDllFunc2600::DoPostProc(JobContext2600* context) {
  port.reset();
  printer.reset();
  context->port = nullptr;
  context->printer = nullptr;
  DeleteBandImage(&context->dotBand);
}

int32_t CDllFunc2600::WaitForPrintEnd(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter2600* printer, int32_t printerJobNo,
                                      int32_t timeOut) {
  if (port == nullptr || printer == nullptr) return Error_FuncParamError;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    if (!port->OpenBulk(g_interfaceName.load(), kOpenTimeout)) {
      WriteLog(kLogTrace, "WaitForPrintEnd Error : OpenBulk NG inJobId[%d]\r\n", printerJobNo);
      return port->GetLastError();
    }
    PrinterJobStatus status{};
    const bool read = printer->GetJobStatus(port, printerJobNo, &status);
    port->CloseBulk();
    if (!read) {
      WriteLog(kLogTrace, "WaitForPrintEnd Error : GetJobStatus NG inJobId[%d]\r\n", printerJobNo);
      return printer->GetLastError();
    }
    int32_t code = 0;
    if (CUSBPrinter2600::JobStatusToErrorCode(status, &code)) {
      WriteLog(kLogTrace, "WaitForPrintEnd : CheckPrintEnd inJobId[%d], errCode[%d]\r\n", printerJobNo, code);
      return code;
    }
    const uint32_t now = plat::GetTickCount();
    if (timeOut >= 0 && WaitExpired(start, now, static_cast<uint32_t>(timeOut))) {
      WriteLog(kLogTrace, "WaitForPrintEnd Error : TimeOut inJobId[%d]\r\n", printerJobNo);
      return Error_Something;
    }
    // A printer that never ends the job must not keep the thread, and the printer's slot, forever.
    if (WaitExpired(start, now, kPrintEndLimit)) {
      WriteLog(kLogTrace, "WaitForPrintEnd Error : TimeOut inJobId[%d]\r\n", printerJobNo);
      return kPrintEndLimitError;
    }
    plat::Sleep(kPrinterPoll);
  }
}

#undef THREAD_TAG

QX_PRINTCTL_END
