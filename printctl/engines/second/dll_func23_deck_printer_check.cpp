// The second build's check of a 23-family printer before a job is registered (the model it names,
// the size it is asked about and the state of the engine's deck), and its registration of a checked job.
#include "engines/family23/dll_func23.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc23::CheckPrinter(const QXDIDinfo* record, const QXAPrinterParams* setP,
                                 const QXAImageEffectParams* piep, int32_t deckSel) {
  if (record == nullptr || setP == nullptr) return Error_FuncParamError;
  CUSBPrinterCtrlBaseMtx link(record->usbNo);
  if (const int32_t result = CheckDeviceID(&link, kPrintOpenTimeout); result != Error_NoError) return result;
  if (!link.OpenBulk(g_interfaceName.load(), kPrintOpenTimeout)) return link.GetLastError();

  const uint32_t size = PrintSizeToCheck(*setP);
  const bool matte = GetMatteType(piep) > 0;
  CUSBPrinter23 command;
  PrinterInfoBlock23 info{};
  uint8_t sizeResult[3] = {};
  // A failed read or size check decides: the block or the answers would be bytes never received.
  int32_t result = GetPrinterInfo(&link, &command, 0, &info, 0, true);
  if (result == Error_NoError && !command.CheckPrintSize(&link, size, matte, sizeResult)) {
    result = command.GetLastError();
  }
  link.CloseBulk();
  if (result != Error_NoError) return result;

  if (!CheckPrinterID(info)) return Error_FuncParamError;
  // The block keeps both decks' status bytes side by side, deck 1's first. A busy printer takes the
  // job once its turn comes.
  result = GetPrinterError(deckSel, info.Deck1Status(), sizeResult, nullptr);
  return result == Error_Printing_Busy ? Error_NoError : result;
}

int32_t CDllFunc23::CheckPrinterAndSubmit(const QXDIDinfo& record, JobSubmission job, int32_t deckSel,
                                          const char* errorPrefix) {
  if (const int32_t result = CheckPrinter(&record, job.params, job.effect, deckSel); result != Error_NoError) {
    WriteLog(kLogTrace, "%sCheckPrinter NG\r\n", errorPrefix);
    return result;
  }
  return SubmitJob(job, errorPrefix, [&](const int32_t* kind, int32_t* seqId) {
    return g_printJobInfoList.RegisterJob(job.slot, deckSel, kind, seqId);
  });
}

QX_PRINTCTL_END
