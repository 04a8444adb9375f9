// The stages of a model-16 job that differ from the 23 family's: the image stage only puts a composed
// sheet in place of the job's image, the transfer waits for a free print buffer and sends the
// settings, the planes and the print start, and the print end follows the life counter.
#include <memory>
#include <new>

#include "engines/job_status23.h"
#include "engines/model16/dll_func16.h"
#include "engines/print_data.h"
#include "imaging/band_image.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// The printer's status that lets a transfer go on besides ready.
constexpr int32_t kStatusTolerated = 1011;

// Only ready (0) and 1011 let a transfer or a print-end poll go on; any other status is returned
// as the error.
bool IsTolerated(int32_t status) { return status == Error_NoError || status == kStatusTolerated; }

void TraceStage(const char* stage, const char* step) {
  WriteLog(kLogTrace, "CDllFunc16::PrintThreadA Error : %s %s\r\n", stage, step);
}

}  // namespace

bool CDllFunc16::DoImageProc(PrintJobContext* context) {
  if (context == nullptr) return false;
  // The job fails as busy if WaitForBeforeJobStatus does not succeed within kImageWaitTimeout (60
  // s), polling every kJobStatusPollMs.
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobImageProcessed, kImageWaitTimeout,
                                                 kJobStatusPollMs)) {
    context->errCode = Error_Printing_Busy;
    TraceStage("DoImageProc", "WaitForBeforeJobStatus Timeout");
    return false;
  }
  // A job that sends no data passes without its status being set or its image touched.
  if (context->sendsData == 0) return true;
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobImageProcessing);
  // Without a layout row the job's own image is sent unchanged. With one, the composed sheet goes
  // into the job's print data, and the params take the sheet's size and header code.
  if (context->layoutRow != nullptr) {
    const int32_t result =
        context->printData != nullptr ? context->printData->CopyBandImage(&context->sheet) : Error_FuncParamError;
    if (result != Error_NoError) {
      context->errCode = result;
      TraceStage("DoImageProc", "DoImageEffect NG");
      return false;
    }
    ApplyLayoutSheet(*context->layoutRow, &context->params);
    // The sheet's pixels are freed once they have been handed to the print data.
    qx::DeleteBandImage(&context->sheet);
  }
  return true;
}

int32_t CDllFunc16::SendWhenBufferFree(PrintJobContext* context, CUSBPrinter16& command, const char** step) {
  CUSBPrinterCtrlBaseMtx* link = context->port;
  const uint32_t start = plat::GetTickCount();
  // Each round reopens the port, checks the ID and status, and asks for free buffers. It closes
  // the port before sleeping kFreeBufferPoll, for at most kFreeBufferTimeout (180 s) in all. The
  // port is left open on every return, so the caller closes it.
  for (;;) {
    if (!link->OpenPort(g_interfaceName.load(), kPrintOpenTimeout)) {
      *step = "OpenPort NG";
      return link->GetLastError();
    }
    if (!command.CheckIdInfo(link, &context->idInfo)) {
      *step = "CheckIdInfo NG";
      return Error_FuncParamError;
    }
    if (const int32_t status = command.ReadStatus(link, nullptr); !IsTolerated(status)) {
      *step = "ReadStatus NG";
      return status;
    }
    int16_t freeBuffers = 0;
    if (!command.GetFreeBuffer(link, &freeBuffers)) {
      *step = "GetFreeBuffer NG";
      return command.GetLastError();
    }
    if (freeBuffers > 0) break;
    // A tick count that went backwards gives a large difference: the wait is over.
    if (plat::GetTickCount() - start > kFreeBufferTimeout) {
      *step = "GetFreeBuffer NG";
      return Error_Printing_Busy;
    }
    link->ClosePort();
    plat::Sleep(kFreeBufferPoll);
  }
  // Reached only after a round found a free buffer, with the port still open from that round.
  if (!command.SendPrinterParams(link, &context->params, &context->effect)) {
    *step = "SendPrinterParams NG";
    return command.GetLastError();
  }
  const QXDBandImageParams band = context->printData->GetBandImage();
  // The fine-mode flag is passed as 1 or 0 through a pointer.
  const int32_t fine = IsFinePrintMode(&context->effect) ? 1 : 0;
  if (!command.SendImage(link, &band, nullptr, &fine)) {
    *step = "SendImage NG";
    return command.GetLastError();
  }
  return Error_NoError;
}

// After the print start: with a free buffer the job is the next print, so the counter plus 1 is
// expected. Without one, another job prints first, so a counter of 5000 gives 5002. If either read
// fails, expectedPrintCount keeps its earlier value. errCode always takes the command set's last
// error, and DoDataTransferProc returns that as the stage's result.
void CDllFunc16::NoteExpectedPrintCount(PrintJobContext* context, CUSBPrinter16& command) {
  int16_t freeBuffers = 0;
  uint32_t counter = 0;
  if (command.GetFreeBuffer(context->port, &freeBuffers) && command.GetTotalPrintCount(context->port, &counter)) {
    // Without a free buffer the job waits in the printer behind another one.
    context->expectedPrintCount = static_cast<int32_t>(counter + (freeBuffers > 0 ? 1 : 2));
  }
  context->errCode = command.GetLastError();
}

bool CDllFunc16::DoDataTransferProc(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobSent, kTransferWaitTimeout,
                                                 kJobStatusPollMs)) {
    context->errCode = Error_Printing_Busy;
    TraceStage("DoDataTransferProc", "WaitForBeforeJobStatus Timeout");
    return false;
  }
  if (context->sendsData == 0) return true;
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobSending);
  // The job's 24-bit copy is not needed past this stage, whatever becomes of it.
  const auto freePixels = [context] {
    if (context->printData != nullptr) context->printData->DeleteBandImage();
  };
  if (context->printData == nullptr) {
    context->errCode = Error_FuncParamError;
    return false;
  }
  // The engine's port member is created once with a non-throwing new, then reused by later jobs.
  if (!port) port.reset(new (std::nothrow) CUSBPrinterCtrlBaseMtx(context->idInfo.usbNo));
  if (!port) {
    context->errCode = Error_MemAllocError;
    freePixels();
    return false;
  }
  context->port = port.get();

  CUSBPrinter16 command;
  const char* step = "DoDataTransferProc NG";
  int32_t result = SendWhenBufferFree(context, command, &step);
  // The control side is closed however the send went, before the status is read again and the
  // print is started.
  context->port->CloseControl();
  if (result == Error_NoError) {
    if (const int32_t status = command.ReadStatus(context->port, nullptr); !IsTolerated(status)) {
      result = status;
      step = "ReadStatus2 NG";
    } else if (!command.PrintOut(context->port)) {
      result = command.GetLastError();
      step = "PrintOut NG";
    }
  }
  if (result == Error_NoError) {
    // Marks that the print was started; the expected counter is then noted on the same open port.
    context->printFlag = 1;
    NoteExpectedPrintCount(context, command);
    result = context->errCode;
  } else {
    context->errCode = result;
    TraceStage("DoDataTransferProc", step);
  }
  // Closed on every path, including after a failed send, because SendWhenBufferFree returns with
  // the port open.
  context->port->ClosePort();
  freePixels();
  if (result != Error_NoError) {
    TraceStage("DoDataTransferProc", "NG");
    return false;
  }
  return true;
}

// Polls status and life counter, closing the bulk pipes between reads and reopening them after
// each kPrintEndPoll sleep. It succeeds once the counter reaches expectedPrintCount. For example,
// with 5002 expected, a read of 5001 sleeps and retries, and 5002 ends the wait. kPrintEndTimeout
// (180 s) counts from the first open, reopen waits included.
int32_t CDllFunc16::WaitForPrintEnd(PrintJobContext* context) {
  if (context == nullptr || context->port == nullptr) return Error_FuncParamError;
  CUSBPrinterCtrlBaseMtx* link = context->port;
  const uint32_t start = plat::GetTickCount();
  char path[kDevicePathSize] = {};
  link->GetDevicePath(path);
  if (!link->WaitAndOpenBulk(path, kPrintEndOpenPeriod, kPrintEndOpenTimeout)) return link->GetLastError();
  CUSBPrinter16 command;
  int32_t result = Error_NoError;
  for (;;) {
    if (const int32_t status = command.ReadStatus(link, nullptr); !IsTolerated(status)) {
      result = status;
      break;
    }
    uint32_t counter = 0;
    if (!command.GetTotalPrintCount(link, &counter)) {
      result = command.GetLastError();
      break;
    }
    link->CloseBulk();
    if (counter >= static_cast<uint32_t>(context->expectedPrintCount)) return Error_NoError;
    if (plat::GetTickCount() - start > kPrintEndTimeout) {
      WriteLog(kLogTrace, "CDllFunc16::PrintThreadA Error : DoPrintEndCheckProc WaitForPrintEnd Timeout\r\n");
      return Error_Something;
    }
    plat::Sleep(kPrintEndPoll);
    if (!link->WaitAndOpenBulk(path, kPrintEndOpenPeriod, kPrintEndOpenTimeout)) return link->GetLastError();
  }
  // Reached only through a break, with the bulk pipes still open from that round.
  link->CloseBulk();
  return result;
}

QX_PRINTCTL_END
