// What model 2600's submission of a print asks of the printer: no menu shown, and the job taken now;
// and how it registers the job.
#include "engines/model2600/dll_func2600.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kSendImagePrintName = "CDllFunc2600::Func_QXUASendImagePrint";
constexpr int32_t kErrorMemoryRefused = 204;
constexpr int32_t kErrorCannotTake = 1008;
constexpr int32_t kPrinting = 102;

}  // namespace

int32_t CDllFunc2600::ErrorInfoVerdict(int32_t code) {
  if (code == kPrinting) return kAskAgain;
  return code;
}

int32_t CDllFunc2600::MemoryVerdict(const MemoryStatus& memory) {
  if (memory.state == 0) {
    if (memory.detail == 0) return Error_NoError;
    return memory.detail == 0xFF ? Error_FuncParamError : kErrorCannotTake;
  }
  if (memory.state == 2) return kErrorMemoryRefused;
  if (memory.state == 0xFF) return Error_FuncParamError;
  return kAskAgain;
}

int32_t CDllFunc2600::CheckBeforeSubmit(CUSBPrinterCtrlBaseMtx* link, CUSBPrinter2600* command,
                                        const QXAPrinterParams& params, const QXAImageEffectParams& effect,
                                        const QXDIDinfo* id) {
  if (!command->CheckMenuDisplaying(id)) {
    WriteLog(kLogTrace, "%s Error : CheckMenu NG\r\n", kSendImagePrintName);
    return command->GetLastError();
  }
  if (const int32_t result = CheckStatusBeforeSendImage(link, command, &params, &effect, 0); result != 0) {
    WriteLog(kLogTrace, "%s Error : CheckStatusBeforeSendImage NG\r\n", kSendImagePrintName);
    return result;
  }
  return Error_NoError;
}

bool CDllFunc2600::RegisterJob(int16_t slot, const QXAPrinterParams& params, int32_t* seqId) {
  // The waiting entry's kind is not read for this model.
  const int32_t kind = params.printPixel[0];
  return g_printJobInfoList.Register_2600(slot, static_cast<int32_t>(deck), &kind, seqId);
}

QX_PRINTCTL_END
