// The submission of a model-16 print job: the records are checked, the printer is asked for its free
// print buffers, which decide how many jobs it may have registered, and the job is registered, copied
// into a print data of its own and started on its thread. Whatever fails after the registration
// leaves nothing behind.
#include <cinttypes>

#include "engines/model16/dll_func16.h"
#include "engines/record_checks.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/qxa_record_versions.h"
#include "link/record_formatters.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

#define SEND_IMAGE_PRINT_ERROR "SendImagePrintA(CDllFunc16) Error : "

constexpr int64_t kMaxJobNo = 0xFFFF;

}  // namespace

int32_t CDllFunc16::Func_QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                            const QXAImageEffectParams* piep, int32_t memClear,
                                            PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) {
  if (pIDInfo == nullptr) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "CheckParam NG [pIDInfo:%d]\r\n", 0);
    return Error_FuncParamError;
  }
  SetPrinterModel(pIDInfo->printerID);
  const QXAPrinterParams params = setP != nullptr ? VersionedCopy(setP) : QXAPrinterParams{};
  const QXAImageEffectParams effectCopy = piep != nullptr ? VersionedCopy(piep) : QXAImageEffectParams{};
  const QXAImageEffectParams* effect = piep != nullptr ? &effectCopy : nullptr;
  const int32_t slot = GetPhysicalUsbNo(*pIDInfo);
  // A negative slot is as wrong as one past the last: neither names a printer.
  if (!CheckQXDBandImageParams(pBandImage) || !IsUsbNo(slot) || setP == nullptr ||
      !CheckQXAPrinterParams(&params, pIDInfo->printerID)) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "CheckParam NG [pBandImage:%" PRIdPTR ", setP:%" PRIdPTR "]\r\n",
             PointerValue(pBandImage), PointerValue(setP));
    return Error_FuncParamError;
  }
  if (effect != nullptr && !CheckQXAImageEffectParams(effect)) {
    WriteLog(kLogTrace, "SendImagePrintA() Error : CheckQXAImageEffectParams NG\r\n");
    return Error_FuncParamError;
  }
  if (static_cast<uint32_t>(nJid) > kMaxJobNo) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "JobNo NG [nJid:%d]\r\n", nJid);
    return Error_FuncParamError;
  }

  int16_t freeBuffers = 0;
  {
    CUSBPrinterCtrlBaseMtx link(static_cast<int16_t>(slot));
    CUSBPrinter16 command;
    int32_t result = Error_NoError;
    if (!link.OpenPort(g_interfaceName.load(), kPrintOpenTimeout)) {
      result = link.GetLastError();
    } else if (!command.GetFreeBuffer(&link, &freeBuffers)) {
      result = command.GetLastError();
    }
    link.ClosePort();
    if (result != Error_NoError) {
      WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "MemoryCheck NG\r\n");
      return result;
    }
  }

  const JobSubmission job{slot, &params, pBandImage, effect, memClear, pfncb, nJid, pIDInfo, 0};
  return SubmitJob(job, SEND_IMAGE_PRINT_ERROR, [&](const int32_t* kind, int32_t* seqId) {
    return g_printJobInfoList.Register(slot, kind, seqId, freeBuffers == 0);
  });
}

#undef SEND_IMAGE_PRINT_ERROR

QX_PRINTCTL_END
