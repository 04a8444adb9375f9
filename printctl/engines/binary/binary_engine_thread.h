// The print thread of a binary engine: an engine of its own runs the model's stages (`PrintThreadMain`),
// then the job leaves its print data, the send lock is given back if the job still holds it, and the
// caller's callback gets the result as the thread's last action. Here too the stages both models run
// alike: the conversion through the job's LUT into packed R-G-B rows, the transfer, the print-end check.
// Included only where an engine is instantiated.
#pragma once

#include <new>

#include "engines/binary/binary_engine.h"
#include "engines/job_status23.h"
#include "engines/job_threads.h"
#include "engines/print_data.h"
#include "imaging/band_image.h"
#include "imaging/band_layout.h"
#include "imaging/band_reshape.h"
#include "imaging/image_filter.h"
#include "link/api_error.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/record_formatters.h"
#include "link/send_image_print_lock.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace binary_engine {

// The status the job ahead must reach before a job's print-end check: none of these models publishes
// it, so the check starts once the job ahead has left the list.
inline constexpr int32_t kPrintEndTurn = 9;

}  // namespace binary_engine

#define QX_THREAD_TAG "[Thread(DLL:%d,PRN:%d)]"

template <class Engine, class Printer>
unsigned CDllFuncBinary<Engine, Printer>::PrintThreadA(void* printData) {
  auto* data = static_cast<CPrintData*>(printData);
  if (data == nullptr) {
    WriteLog(kLogInfo, "%s\r\n", "PrintThreadA >> START >>");
    WriteLog(kLogError, "%s\r\n", "PrintThreadA << END << [pcprtdt==NULL]");
    return 0;
  }
  WriteLog(kLogInfo, QX_THREAD_TAG "PrintThreadA >> START >>\r\n", data->jobSeqId, data->jobNo);
  WriteLog(kLogInfo, "%s\r\n", "QXUASendImagePrint >> START >>");
  // Each record is formatted into a text of its own size, which the formatters never overrun.
  char text[kRecordTextSize];
  FormatQXAPrinterParams(&data->printerParamsA, text, sizeof(text));
  WriteLog(kLogInfo, "    [QXAPrinterParams] %s\r\n", text);
  const QXDBandImageParams band = data->GetBandImage();
  FormatQXDBandImageParams(&band, text, sizeof(text));
  WriteLog(kLogInfo, "    [QXDBandImageParams] %s\r\n", text);
  FormatQXAImageEffectParams(&data->effectParamsA, text, sizeof(text));
  WriteLog(kLogInfo, "    [QXAImageEffectParams] %s\r\n", text);

  BinaryThreadResult out;
  auto* engine = new (std::nothrow) Engine();
  if (engine != nullptr) {
    data->runningEngine.reset(engine);
    engine->PrintThreadMain(data, &out);
    data->runningEngine.reset();
  } else {
    // Without an engine the stages cannot run; the job still ends as every job does.
    WriteLog(kLogTrace, QX_THREAD_TAG "PrintThreadA Error : CreateEngine NG\r\n", data->jobSeqId, data->jobNo);
    out.callback = data->completionCallback;
    out.result = Error_MemAllocError;
    out.usbNo = data->idInfo.usbNo;
    out.jobNo = data->jobNo;
    g_printJobInfoList.DeleteJob(data->idInfo.usbNo, data->jobSeqId);
  }
  const int32_t seqId = data->jobSeqId;
  const int16_t printerId = data->idInfo.printerID;
  const int16_t slot = data->idInfo.usbNo;
  out.usbNo = slot;
  FreeJobThreadData(data);
  // A job whose thread never came to let the lock go (an image never sent) still holds it.
  ReleaseSendLock(slot, &out);
  if (out.callback != nullptr) {
    WriteLog(kLogError,
             QX_THREAD_TAG "PrintThreadA << END << [usbNo:%d, printerID:%d, prnJobId:%d, errCode:0x%04X, "
                           "printFlag:%d, copyNumber:%d]\r\n",
             seqId, out.jobNo, out.usbNo, printerId, out.jobNo, out.result, out.printFlag, out.endConfirmed);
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

template <class Engine, class Printer>
void CDllFuncBinary<Engine, Printer>::ReleaseSendLock(int16_t slot, BinaryThreadResult* out) {
  if (out->lockReleased) return;
  UnlockSendImagePrint(slot);
  out->lockReleased = true;
}

template <class Engine, class Printer>
void CDllFuncBinary<Engine, Printer>::TakeJob(CPrintData* data) {
  usbNo = data->idInfo.usbNo;
  printerID = data->idInfo.printerID;
  jobNo = data->jobNo;
  jobSeqId = data->jobSeqId;
  Self().SetPrinterModel(printerID);
}

template <class Engine, class Printer>
void CDllFuncBinary<Engine, Printer>::FillJobContext(CPrintData* data, Context* context) const {
  context->printData = data;
  context->jobSeqId = data->jobSeqId;
  context->printerJobNo = data->printerJobNo;
  context->result = data->errorCode;
  context->idInfo = data->idInfo;
  context->printerParams = data->printerParamsA;
  context->effectParams = data->effectParamsA;
}

template <class Engine, class Printer>
void CDllFuncBinary<Engine, Printer>::EndJob(CPrintData* data, const Context& context, BinaryThreadResult* out) {
  out->callback = data->completionCallback;
  out->result = context.result;
  out->printFlag = context.printFlag;
  out->usbNo = usbNo;
  out->jobNo = jobNo;
  out->endConfirmed = context.endConfirmed;
  g_printJobInfoList.DeleteJob(usbNo, jobSeqId);
}

template <class Engine, class Printer>
bool CDllFuncBinary<Engine, Printer>::DoImageProc(Context* context) {
  CPrintData* data = context->printData;
  QXDBandImageParams band = data->GetBandImage();
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobImageProcessed, kForever,
                                                 kJobStatusPollMs)) {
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
  // The packed rows lie top row first and back to back: a top-down band of three bytes a pixel. The
  // band keeps its place, which the image header tells the printer.
  context->dotBand.rowBytes = -static_cast<int32_t>(qx::RectWidth(context->dotBand.bounds) * 3);
  data->DeleteBandImage();
  return true;
}

template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::PreparePrinter(Context* context) {
  if (port && printer) return 0;
  port.reset(new (std::nothrow) CUSBPrinterCtrlBaseMtx(usbNo));
  if (!port) {
    WriteLog(kLogTrace, QX_THREAD_TAG "PreparePrinter Error : CUSBPrinterCtrlBaseMtx NG\r\n", jobSeqId,
             context->printerJobNo);
    return Error_MemAllocError;
  }
  port->SetPipes(Printer::kOutPipe, Printer::kInPipe);
  printer.reset(new (std::nothrow) Printer());
  if (!printer) {
    WriteLog(kLogTrace, QX_THREAD_TAG "PreparePrinter Error : %s NG\r\n", jobSeqId, context->printerJobNo,
             Engine::kPrinterName);
    return Error_MemAllocError;
  }
  context->port = port.get();
  context->printer = printer.get();
  return 0;
}

template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::SendImagePrint(Context* context) {
  if (!port->OpenPipe(Printer::kOutPipe, g_interfaceName.load(), kOpenTimeout)) return port->GetLastError();
  const bool ok =
      printer->SendImagePrint(port.get(), &context->dotBand, &context->printerParams, &context->effectParams);
  port->ClosePipe(Printer::kOutPipe);
  return ok ? 0 : printer->GetLastError();
}

template <class Engine, class Printer>
bool CDllFuncBinary<Engine, Printer>::TransferImage(Context* context) {
  if (const int32_t result = PreparePrinter(context); result != 0) {
    WriteLog(kLogTrace, QX_THREAD_TAG "DoDataTransferProc Error : PreparePrinter NG\r\n", jobSeqId,
             context->printerJobNo);
    context->result = result;
    return false;
  }
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobSending);
  if (const int32_t result = SendImagePrint(context); result != 0) {
    WriteLog(kLogTrace, QX_THREAD_TAG "DoDataTransferProc Error : SendImagePrint NG\r\n", jobSeqId,
             context->printerJobNo);
    context->result = result;
    return false;
  }
  context->printFlag = 1;
  return true;
}

template <class Engine, class Printer>
bool CDllFuncBinary<Engine, Printer>::DoPrintEndCheckProc(Context* context) {
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, binary_engine::kPrintEndTurn,
                                                 kForever, kJobStatusPollMs)) {
    WriteLog(kLogTrace, QX_THREAD_TAG "DoPrintEndCheckProc Error : WaitForBeforeJobStatus Timeout\r\n", jobSeqId,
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
  WriteLog(kLogTrace, QX_THREAD_TAG "DoPrintEndCheckProc Error : WaitForPrintEnd NG\r\n", jobSeqId,
           context->printerJobNo);
  return false;
}

template <class Engine, class Printer>
void CDllFuncBinary<Engine, Printer>::DoPostProc(Context* context) {
  port.reset();
  printer.reset();
  context->port = nullptr;
  context->printer = nullptr;
  DeleteBandImage(&context->dotBand);
}

template <class Engine, class Printer>
int32_t CDllFuncBinary<Engine, Printer>::WaitForPrintEnd(CUSBPrinterCtrlBaseMtx* port, Printer* printer,
                                                        int32_t printerJobNo, int32_t timeOut) {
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
    if (Printer::JobStatusToErrorCode(status, &code)) {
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

#undef QX_THREAD_TAG

QX_PRINTCTL_END
