// The second build's submission of a print job to an engine of the 23 family: the job is checked,
// the printer is asked whether it can take it, the job is registered in the shared job list and
// copied into a print data of its own, and its thread is started. Whatever fails after the
// registration leaves nothing behind.
#include <algorithm>
#include <cinttypes>
#include <new>

#include "engines/engine_globals.h"
#include "engines/family23/dll_func23.h"
#include "engines/job_threads.h"
#include "engines/print_data.h"
#include "engines/record_checks.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/record_formatters.h"
#include "link/usb_no.h"
#include "thread.h"

QX_PRINTCTL_BEGIN

namespace {

#define SEND_IMAGE_PRINT_ERROR "SendImagePrintA(CDllFunc23) Error : "

// The largest job number a job of these engines carries.
constexpr int32_t kMaxJobNo = 0xFFFF;

// The shared list's kind of a job: its print size, width in the low half.
int32_t PrintSizeKind(const QXAPrinterParams& setP) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(setP.printPixel[0])) |
                              static_cast<uint32_t>(static_cast<uint16_t>(setP.printPixel[1])) << 16);
}

}  // namespace

bool CDllFunc23::IsPrintableSize(const QXAPrinterParams& params) {
  int16_t width = 0, height = 0;
  for (const auto& size : kKGx2Sizes) {
    width = std::max(width, size[0]);
    height = std::max(height, size[1]);
  }
  const int16_t w = params.printPixel[0], h = params.printPixel[1];
  return w > 0 && h > 0 && w <= width && h <= height;
}

int32_t CDllFunc23::Func_QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                            const QXAImageEffectParams* piep, int32_t memClear,
                                            PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo) {
  if (pIDInfo == nullptr) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "CheckParam NG [pIDInfo:%d]\r\n", 0);
    return Error_FuncParamError;
  }
  SetPrinterModel(pIDInfo->printerID);
  // From here on the records are read from copies as long as the caller's: a record of an older
  // version ends before the later fields.
  const QXAPrinterParams params = setP != nullptr ? VersionedCopy(setP) : QXAPrinterParams{};
  const QXAImageEffectParams effectCopy = piep != nullptr ? VersionedCopy(piep) : QXAImageEffectParams{};
  const QXAImageEffectParams* effect = piep != nullptr ? &effectCopy : nullptr;
  const int32_t slot = GetPhysicalUsbNo(*pIDInfo);
  // A size the printer cannot print is refused before anything of that size is allocated.
  if (!CheckQXDBandImageParams(pBandImage) || !IsUsbNo(slot) || setP == nullptr || !CheckQXAPrinterParams(&params) ||
      !IsPrintableSize(params)) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "CheckParam NG [pBandImage:%" PRIdPTR ", setP:%" PRIdPTR "]\r\n",
             PointerValue(pBandImage), PointerValue(setP));
    return Error_FuncParamError;
  }
  QXDIDinfo record = *pIDInfo;
  record.usbNo = static_cast<int16_t>(slot);
  if (effect != nullptr && !CheckQXAImageEffectParams(effect)) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "CheckQXAImageEffectParams NG\r\n");
    return Error_FuncParamError;
  }
  // The job number travels to the printer and back as 16 bits; a negative one would not survive.
  if (nJid < 0 || nJid > kMaxJobNo) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "JobNo NG [nJid:%d]\r\n", nJid);
    return Error_FuncParamError;
  }
  const int32_t deckSel = static_cast<int32_t>(deck);
  if (const int32_t result = CheckPrinter(&record, &params, effect, deckSel); result != Error_NoError) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "CheckPrinter NG\r\n");
    return result;
  }

  const int32_t kind = PrintSizeKind(params);
  int32_t seqId = -1;
  if (!g_printJobInfoList.RegisterJob(slot, deckSel, &kind, &seqId)) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "Register NG\r\n");
    return Error_Printing_Busy;
  }
  CPrintData* data = new (std::nothrow) CPrintData();
  const auto abandon = [&](int32_t result) {
    g_printJobInfoList.DeleteJob(slot, seqId);
    if (data != nullptr) g_printDataList.Remove(data);
    // The print data's own code for a missing argument is none the callers know.
    return result == kPrintDataBadArgument ? Error_FuncParamError : result;
  };
  if (data == nullptr) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "MemoryAlloc NG\r\n");
    return abandon(Error_MemAllocError);
  }
  g_printDataList.Add(data);
  data->jobSeqId = seqId;
  if (const int32_t result = SetParamToPrintDataA(data, &params, effect, memClear, pfncb, nJid, pIDInfo);
      result != Error_NoError) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "SetParamToPrintDataA NG\r\n");
    return abandon(result);
  }
  if (const int32_t result = data->SetBandImagePaperSize(pBandImage, &params); result != Error_NoError) {
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "SetBandImagePaperSize NG\r\n");
    return abandon(result);
  }

  // Counted before it starts, so that a detach never misses a thread about to run.
  AddJobThread(data);
  const plat::Handle thread = plat::BeginThread(&CDllFunc23::PrintThreadA, data, nullptr);
  if (thread == plat::kInvalidHandle) {
    CancelJobThread(data);
    WriteLog(kLogTrace, SEND_IMAGE_PRINT_ERROR "_beginthreadex NG\r\n");
    return abandon(Error_Something);
  }
  plat::CloseHandle(thread);
  return Error_NoError;
}

#undef SEND_IMAGE_PRINT_ERROR

QX_PRINTCTL_END
