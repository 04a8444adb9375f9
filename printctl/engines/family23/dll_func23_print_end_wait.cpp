// How a 23-family job follows the printer until its sheet has printed.
#include "engines/family23/dll_func23.h"
#include "engines/job_status23.h"
#include "link/link_globals.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

int32_t CDllFunc23::WaitForPrintEnd(PrintJobContext* context) {
  if (context == nullptr || context->port == nullptr || context->printer == nullptr) return Error_FuncParamError;
  CUSBPrinterCtrlBaseMtx* link = context->port;
  CUSBPrinter23* command = context->printer;
  const auto printerJobNo = static_cast<uint16_t>(context->jobSeqId + 1);
  for (;;) {
    if (!link->OpenBulk(g_interfaceName.load(), kPrintOpenTimeout)) return link->GetLastError();
    JobStatus23 status{};
    const bool read = command->GetJobStatus(link, printerJobNo, &status);
    link->CloseBulk();
    if (!read) return command->GetLastError() != Error_NoError ? command->GetLastError() : Error_Something;
    // A job the printer no longer knows finishes here too, with the code its state gives.
    int32_t code = Error_NoError;
    if (CUSBPrinter23::JobStatusToErrorCode(status.jobState, &code)) return code;
    plat::Sleep(kPrinterPollMs);
  }
}

QX_PRINTCTL_END
