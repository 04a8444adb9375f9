// The transfer of a 23-family print: once the printer's deck can take it, the header, the planes and
// any matte plane on the out pipe, which is opened for it alone.
#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "imaging/band_image.h"
#include "imaging/imaging_types.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

// Room for the matte file name; the buffer starts zero-filled, so a type with no file leaves it
// empty.
constexpr size_t kMatteNameSize = 260;

// Every failed step of SendJobData logs the same trace line, which differs only by the step's
// text.
void TraceSendFailure(const char* step) {
  WriteLog(kLogTrace, "CDllFunc23::PrintThreadA Error : DoDataTransferProc %s\r\n", step);
}

}  // namespace

// Runs the send in order: prepare the printer, check the deck with no time-out, mark the job as
// sending, load any matte, then send. Any failure stores its error in context->errCode, logs the
// step and returns false. printFlag is set only after a successful send.
bool CDllFunc23::SendJobData(PrintJobContext* context) {
  if (!PreparePrinter(context->idInfo, context->errCode)) {
    TraceSendFailure("PreparePrinter NG");
    return false;
  }
  // The context keeps raw pointers only; the engine's port and printer still own the objects.
  context->port = port.get();
  context->printer = printer.get();
  if (const int32_t result = CheckStatusBeforeSendImage(context->port, context->printer, &context->params,
                                                        &context->effect, context->deck,
                                                        CPrintJobInfoList23::kNoTimeOut);
      result != Error_NoError) {
    context->errCode = result;
    TraceSendFailure("CheckStatusBeforeSendImage NG");
    return false;
  }
  // The job is marked as sending only once the deck check has passed; an earlier failure leaves
  // its status as it was.
  g_printJobInfoList.SetJobStatus(usbNo, jobSeqId, kJobSending);

  const int32_t matteType = GetMatteType(&context->effect);
  // Value-initialised and deleted below whether or not a matte was loaded.
  QXDBandImageParams matte{};
  if (matteType > 0) {
    // A type the model has no file for leaves the name empty, and the load then fails.
    char name[kMatteNameSize] = {};
    uint32_t size = 0;
    GetMatteFileName(matteType, name, sizeof name, &size);
    // The size packs two 16-bit values, the low half first: 0x0AB60748 gives 1864 and 2742.
    const qx::MatteSpec spec{name, static_cast<int16_t>(size & 0xFFFF), static_cast<int16_t>(size >> 16)};
    const qx::QXImageSize printSize{context->params.printPixel[0], context->params.printPixel[1]};
    // A failed load frees whatever part of the matte was built before returning.
    if (const int32_t result = GetMatteImage(&printSize, &matte, spec); result != Error_NoError) {
      qx::DeleteBandImage(&matte);
      context->errCode = result;
      TraceSendFailure("GetMatteImage NG");
      return false;
    }
  }

  // The printer's job number is the sequence id plus one, so id 0 goes out as 1. A matte image is
  // passed only for a positive type.
  const int32_t result = SendImagePrint(context->port, context->printer, &band16, matteType > 0 ? &matte : nullptr,
                                        &context->params, &context->effect, matteType, context->deck,
                                        static_cast<uint16_t>(jobSeqId + 1), subModel, context->reverseFlag,
                                        context->skipFlag);
  // Both bands are freed before the result is checked, so they are released on a failed send too.
  qx::DeleteBandImage(&matte);
  qx::DeleteBandImage(&band16);
  if (result != Error_NoError) {
    context->errCode = result;
    TraceSendFailure("SendImagePrint NG");
    return false;
  }
  context->printFlag = 1;
  return true;
}

// Checks the arguments, opens the out pipe for this one transfer, hands the whole print to the
// printer object and closes the pipe again.
int32_t CDllFunc23::SendImagePrint(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter23* printer,
                                   const QXDBandImageParams* band, const QXDBandImageParams* matte,
                                   const QXAPrinterParams* params, const QXAImageEffectParams* effect,
                                   int32_t matteType, int32_t deckSel, uint16_t printerJobNo, uint32_t subModelValue,
                                   uint8_t reverseFlag, uint8_t skipFlag) {
  if (port == nullptr || printer == nullptr || band == nullptr || params == nullptr) return Error_FuncParamError;
  // Any non-zero type, negative included, needs a matte image, or the call is refused before the
  // pipe opens.
  if (matteType != 0 && matte == nullptr) return Error_FuncParamError;
  // A failed open returns the port's own error; nothing was opened, so nothing is closed.
  if (!port->OpenPipe(BuildProfile::kOutPipe, g_interfaceName.load(), kPrintOpenTimeout)) return port->GetLastError();
  int32_t result = Error_NoError;
  if (!printer->SendImagePrint(port, band, matte, params, effect, matteType, deckSel, printerJobNo, subModelValue,
                               reverseFlag, skipFlag)) {
    // A refusal that left no reason is still a failure.
    result = printer->GetLastError() != Error_NoError ? printer->GetLastError() : Error_Something;
  }
  // Reached on success and on failure alike once the pipe is open.
  port->ClosePipe(BuildProfile::kOutPipe);
  return result;
}

QX_PRINTCTL_END
