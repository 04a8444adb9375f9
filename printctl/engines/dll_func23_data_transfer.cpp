// The data transfer of a 23-family job: once the job ahead has sent its data, the printer is asked
// until the job's deck can take it, and the print header, the image planes and any matte plane go
// out on the bulk pipe.
#include <cstring>

#include "clock.h"
#include "engines/dll_func23.h"
#include "engines/job_status23.h"
#include "imaging/band_image.h"
#include "imaging/imaging_types.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr size_t kMatteNameSize = 260;

void TraceTransferFailure(const char* step) {
  WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : DoDataTransferProc %s\r\n", step);
}

}  // namespace

// Waits with no timeout until the job ahead on the same USB number has sent. For a job that sends
// data, it then readies the printer, waits for its deck, marks the job sending and sends the
// header, bands and matte. On false, errCode holds the reason; PreparePrinter is given errCode for
// its own step.
bool CDllFunc23::DoDataTransferProc(PrintJobContext* context) {
  if (context == nullptr) return false;
  if (!g_printJobInfoList.WaitForBeforeJobStatus(usbNo, jobSeqId, kJobSent, CPrintJobInfoList23::kNoTimeOut,
                                                 kJobStatusPollMs)) {
    context->errCode = Error_Printing_Busy;
    TraceTransferFailure("WaitForBeforeJobStatus Timeout");
    return false;
  }
  // A job with nothing to send ends here, never marked sending and with printFlag untouched.
  if (context->sendsData == 0) return true;

  if (!PreparePrinter(context->idInfo, context->errCode)) {
    TraceTransferFailure("PreparePrinter NG");
    return false;
  }
  // The engine keeps ownership of the port and printer lent to the context.
  context->port = port.get();
  context->printer = printer.get();
  if (const int32_t result = CheckStatusBeforeSendImage(context->port, context->printer, &context->params,
                                                        &context->effect, context->deck,
                                                        CPrintJobInfoList23::kNoTimeOut);
      result != Error_NoError) {
    context->errCode = result;
    TraceTransferFailure("CheckStatusBeforeSendImage NG");
    return false;
  }
  // Marked only once the deck is ready, after the wait on the job ahead.
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobSending);

  const int32_t matteType = GetMatteType(&context->effect);
  QXDBandImageParams matte{};
  if (matteType > 0) {
    // A type the model has no file for leaves the name empty, and the load then fails.
    char name[kMatteNameSize] = {};
    uint32_t size = 0;
    GetMatteFileName(matteType, name, sizeof name, &size);
    // size packs two 16-bit values, low half first: 0x00C80190 gives 400 and 200.
    const qx::MatteSpec spec{name, static_cast<int16_t>(size & 0xFFFF), static_cast<int16_t>(size >> 16)};
    const qx::QXImageSize printSize{context->params.printPixel[0], context->params.printPixel[1]};
    if (const int32_t result = GetMatteImage(&printSize, &matte, spec); result != Error_NoError) {
      qx::DeleteBandImage(&matte);
      context->errCode = result;
      TraceTransferFailure("GetMatteImage NG");
      return false;
    }
  }

  // The printer's job number is jobSeqId + 1 cut to 16 bits, so 65535 gives 0.
  const int32_t result = SendImagePrint(context->port, context->printer, &band16, matteType > 0 ? &matte : nullptr,
                                        &context->params, &context->effect, matteType, context->deck,
                                        static_cast<uint16_t>(jobSeqId + 1), subModel, context->reverseFlag,
                                        context->skipFlag);
  // Both images are freed whatever the send returned. A failure before this point leaves band16 to
  // the destructor.
  qx::DeleteBandImage(&matte);
  qx::DeleteBandImage(&band16);
  if (result != Error_NoError) {
    context->errCode = result;
    TraceTransferFailure("SendImagePrint NG");
    return false;
  }
  context->printFlag = 1;
  return true;
}

// Polls until the chosen deck is idle and the printer accepts the print size and matte. Each round
// opens the pipes, reads the job status and the size check, and closes the pipes before judging,
// so they are free between polls. Busy keeps waiting, any other error returns at once, and
// kNoTimeOut waits without end.
int32_t CDllFunc23::CheckStatusBeforeSendImage(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter23* printer,
                                               const QXAPrinterParams* params, const QXAImageEffectParams* effect,
                                               int32_t deckSel, uint32_t timeOut) {
  if (port == nullptr || printer == nullptr || params == nullptr) return Error_FuncParamError;
  uint32_t size = 0;
  GetPrintSizeCode(&size, params);
  const bool matte = GetMatteType(effect) > 0;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    // A job that left the shared list (cleared by another process) would wait for a printer that
    // may now take other jobs under its number.
    if (jobSeqId >= 0 && IsUsbNo(usbNo)) {
      // Only whether the job is still listed matters; its end info is not used.
      PrintEndInfo unused{};
      if (!g_printJobInfoList.GetPrintEndInfo(usbNo, jobSeqId, &unused)) return Error_Something;
    }
    if (!port->OpenBulk(g_interfaceName.load(), kPrintOpenTimeout)) return port->GetLastError();
    JobStatus23 status{};
    uint8_t sizeResult[3] = {};
    int32_t result = Error_NoError;
    if (!printer->GetJobStatus(port, 0, &status)) result = printer->GetLastError();
    // The size check runs only after the status read succeeded.
    if (result == Error_NoError && !printer->CheckPrintSize(port, size, matte, sizeResult)) {
      result = printer->GetLastError();
    }
    port->CloseBulk();
    if (result != Error_NoError) return result;

    // Holds deck 1's status bytes first, then deck 2's.
    uint8_t decks[2 * PrinterInfoBlock23::kStatusSize];
    std::memcpy(decks, status.deck1Status, sizeof status.deck1Status);
    std::memcpy(decks + sizeof status.deck1Status, status.deck2Status, sizeof status.deck2Status);
    int32_t idle = 0;
    result = GetPrinterError(deckSel, decks, sizeResult, &idle);
    if (result != Error_NoError && result != Error_Printing_Busy) return result;
    // No error with idle 0 keeps polling, as busy does.
    if (result == Error_NoError && idle != 0) return Error_NoError;
    // Checked after each round, so at least one round always runs.
    if (timeOut != CPrintJobInfoList23::kNoTimeOut && plat::GetTickCount() - start > timeOut) {
      return Error_Printing_Busy;
    }
    plat::Sleep(kPrinterPollMs);
  }
}

// Opens the out pipe alone for the send and closes it on both outcomes.
int32_t CDllFunc23::SendImagePrint(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter23* printer,
                                   const QXDBandImageParams* band, const QXDBandImageParams* matte,
                                   const QXAPrinterParams* params, const QXAImageEffectParams* effect,
                                   int32_t matteType, int32_t deckSel, uint16_t printerJobNo, uint32_t subModelValue,
                                   uint8_t reverseFlag, uint8_t skipFlag) {
  if (port == nullptr || printer == nullptr || band == nullptr || params == nullptr) return Error_FuncParamError;
  // Any nonzero matteType needs a matte band.
  if (matteType != 0 && matte == nullptr) return Error_FuncParamError;
  if (!port->OpenPipe(BuildProfile::kOutPipe, g_interfaceName.load(), kPrintOpenTimeout)) return port->GetLastError();
  int32_t result = Error_NoError;
  if (!printer->SendImagePrint(port, band, matte, params, effect, matteType, deckSel, printerJobNo, subModelValue,
                               reverseFlag, skipFlag)) {
    // A refusal that left no reason is still a failure.
    result = printer->GetLastError() != Error_NoError ? printer->GetLastError() : Error_Something;
  }
  port->ClosePipe(BuildProfile::kOutPipe);
  return result;
}

QX_PRINTCTL_END
