// The full build's check of a 23-family printer before a job is registered.
// The second build takes engines/second/dll_func23_deck_printer_check.cpp in place of this file.
#include "engines/family23/dll_func23.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc23::CheckPrinter(const QXDIDinfo* record, const QXAPrinterParams* setP,
                                 const QXAImageEffectParams* piep, int32_t deckSel, int32_t* busy,
                                 PrinterInfoBlock23* info) {
  if (record == nullptr || setP == nullptr || busy == nullptr || info == nullptr) return Error_FuncParamError;
  *busy = 0;
  *info = PrinterInfoBlock23{};
  CUSBPrinterCtrlBaseMtx link(record->usbNo);
  if (const int32_t result = CheckDeviceID(&link, record->printerID); result != Error_NoError) return result;
  if (!link.OpenBulk(g_interfaceName.load(), kPrintOpenTimeout)) return link.GetLastError();

  uint32_t size = 0;
  GetPrintSizeCode(&size, setP);
  const bool matte = GetMatteType(piep) > 0;
  CUSBPrinter23 command;
  uint8_t sizeResult[3] = {};
  // A failed read or size check decides: the block or the answers would be bytes never received.
  int32_t result = GetPrinterInfo(&link, &command, 0, info, 0, true);
  if (result == Error_NoError && !command.CheckPrintSize(&link, size, matte, sizeResult)) {
    result = command.GetLastError();
  }
  link.CloseBulk();
  if (result != Error_NoError) return result;

  if (!CheckPrinterID(*info)) return Error_FuncParamError;
  // The block keeps both decks' status bytes side by side, deck 1's first.
  result = GetPrinterError(deckSel, info->Deck1Status(), sizeResult, nullptr);
  if (result == Error_Printing_Busy) {
    *busy = 1;
    return Error_NoError;
  }
  return result;
}

int32_t CDllFunc23::CheckPrinterAndSubmit(const QXDIDinfo& record, JobSubmission job, int32_t deckSel,
                                          const char* errorPrefix) {
  int32_t busy = 0;
  PrinterInfoBlock23 info{};
  if (const int32_t result = CheckPrinter(&record, job.params, job.effect, deckSel, &busy, &info);
      result != Error_NoError) {
    WriteLog(kLogTrace, "%sCheckPrinter NG\r\n", errorPrefix);
    return result;
  }
  job.deckMediaCode = GetDeckMediaSize(info, deckSel);
  return SubmitJob(job, errorPrefix, [&](const int32_t* kind, int32_t* seqId) {
    return g_printJobInfoList.Register(job.slot, deckSel, kind, seqId, busy != 0);
  });
}

QX_PRINTCTL_END
