// What model 52's submission of a print asks of the printer: its own error number none, and the job,
// or the sheet a layout job belongs to, taken now; and how it registers the job.
#include "engines/model52/dll_func52.h"
#include "link/link_globals.h"
#include "link/log_writer.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kSendImagePrintName = "CDllFunc52::Func_QXUASendImagePrint";
constexpr int32_t kErrorMemoryRefused = 204;
constexpr int32_t kErrorMemoryState3 = 206;
constexpr int32_t kErrorMemoryState4 = 207;
constexpr int32_t kErrorCannotTake = 1008;

}  // namespace

int32_t CDllFunc52::ErrorInfoVerdict(int32_t code) { return PrinterErrorToErrorCode(static_cast<uint16_t>(code)); }

int32_t CDllFunc52::MemoryVerdict(const MemoryStatus& memory) {
  switch (memory.state) {
    case 0:
      if (memory.detail == 0) return Error_NoError;
      return memory.detail == 0xFF ? Error_FuncParamError : kErrorCannotTake;
    case 2:
      return kErrorMemoryRefused;
    case 3:
      return kErrorMemoryState3;
    case 4:
      return kErrorMemoryState4;
    case 0xFF:
      return Error_FuncParamError;
    default:
      return kAskAgain;
  }
}

int32_t CDllFunc52::CheckBeforeSubmit(CUSBPrinterCtrlBaseMtx* link, CUSBPrinter52* command,
                                      const QXAPrinterParams& params, const QXAImageEffectParams& effect,
                                      const QXDIDinfo* /*id*/) {
  QXAPrinterParams merged{};
  MergeLayoutParams(&params, &merged);
  if (const int32_t result = CheckStatusBeforeSendImage(link, command, &merged, &effect, 0); result != 0) {
    WriteLog(kLogTrace, "%s Error : CheckStatusBeforeSendImage NG\r\n", kSendImagePrintName);
    return result;
  }
  return Error_NoError;
}

bool CDllFunc52::RegisterJob(int16_t slot, const QXAPrinterParams& params, int32_t* seqId) {
  const int32_t kind = PrintSizeKind(params);
  return g_printJobInfoList.Register_52(slot, static_cast<int32_t>(deck), &kind, seqId);
}

QX_PRINTCTL_END
