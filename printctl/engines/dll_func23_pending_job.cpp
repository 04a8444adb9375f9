// Placeholder until the print job and its thread land; removed with them.
#include "engines/dll_func23.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc23::Func_QXUASendImagePrint(const QXAPrinterParams*, const QXDBandImageParams*,
                                            const QXAImageEffectParams*, int32_t, PrintCompletionCallback, int32_t,
                                            const QXDIDinfo*) {
  // Refuses the job as the base slot does, without calling the completion callback.
  return Error_NotSupported;
}
// The thread entry returns 0 at once without reading its argument.
unsigned CDllFunc23::PrintThreadA(void*) { return 0; }
// These steps leave the print data, callback values and context as given.
void CDllFunc23::PrintThreadMain(CPrintData*, CallbackValues*) {}
void CDllFunc23::InitJobContext(CPrintData*, PrintJobContext*) {}
void CDllFunc23::PrepareJobContext(PrintJobContext*) {}
// The end wait, transfer and end check report failure without touching the context or writing
// errCode.
int32_t CDllFunc23::WaitForPrintEnd(PrintJobContext*) { return Error_NotSupported; }
bool CDllFunc23::DoDataTransferProc(PrintJobContext*) { return false; }
bool CDllFunc23::DoPrintEndCheckProc(PrintJobContext*) { return false; }
void CDllFunc23::DoPostProc(PrintJobContext*) {}
// Both send steps answer Error_NotSupported before any pipe is opened.
int32_t CDllFunc23::CheckStatusBeforeSendImage(CUSBPrinterCtrlBaseMtx*, CUSBPrinter23*, const QXAPrinterParams*,
                                               const QXAImageEffectParams*, int32_t, uint32_t) {
  return Error_NotSupported;
}
int32_t CDllFunc23::SendImagePrint(CUSBPrinterCtrlBaseMtx*, CUSBPrinter23*, const QXDBandImageParams*,
                                   const QXDBandImageParams*, const QXAPrinterParams*, const QXAImageEffectParams*,
                                   int32_t, int32_t, uint16_t, uint32_t, uint8_t, uint8_t) {
  return Error_NotSupported;
}

QX_PRINTCTL_END
