// The submission of a print job to an engine of the 23 family: the job is checked, the printer is
// asked whether it can take it, the job is registered in the shared job list and copied into a
// print data of its own, and its thread is started. Whatever fails after the registration leaves
// nothing behind.
#include <cinttypes>
#include <functional>
#include <new>

#include "engines/engine_globals.h"
#include "engines/family23/dll_func23.h"
#include "engines/job_threads.h"
#include "engines/print_data.h"
#include "engines/record_checks.h"
#include "link/link_globals.h"
#include "link/log_writer.h"
#include "link/printable_page.h"
#include "link/record_formatters.h"
#include "link/usb_no.h"
#include "platform/thread.h"

QX_PRINTCTL_BEGIN

namespace {

#define SEND_IMAGE_PRINT_ERROR "SendImagePrintA(CDllFunc23) Error : "

// The largest job number a job of these engines carries.
constexpr int32_t kMaxJobNo = 0xFFFF;

constexpr bool kChecksNamePrinter = BuildProfile::kPrintChecksNamePrinter;

// The shared list's kind of a job: its print size, width in the low half.
int32_t PrintSizeKind(const QXAPrinterParams& setP) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(setP.printPixel[0])) |
                              static_cast<uint32_t>(static_cast<uint16_t>(setP.printPixel[1])) << 16);
}

}  // namespace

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
  // A size the printer cannot print is its own to refuse (1008), before the page is made.
  if (!CheckQXDBandImageParams(pBandImage) || !IsUsbNo(slot) || setP == nullptr ||
      !CheckQXAPrinterParams(&params, kChecksNamePrinter ? pIDInfo->printerID : int16_t{0})) {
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

  const JobSubmission job{slot, &params, pBandImage, effect, memClear, pfncb, nJid, pIDInfo};
  return CheckPrinterAndSubmit(record, job, static_cast<int32_t>(deck), SEND_IMAGE_PRINT_ERROR);
}

int32_t CDllFunc23::SubmitJob(const JobSubmission& job, const char* errorPrefix,
                              const std::function<bool(const int32_t* kind, int32_t* seqId)>& registerJob) {
  const int32_t kind = PrintSizeKind(*job.params);
  int32_t seqId = -1;
  if (!registerJob(&kind, &seqId)) {
    WriteLog(kLogTrace, "%sRegister NG\r\n", errorPrefix);
    return Error_Printing_Busy;
  }

  CPrintData* data = new (std::nothrow) CPrintData();
  const auto abandon = [&](int32_t result) {
    g_printJobInfoList.DeleteJob(job.slot, seqId);
    if (data != nullptr) g_printDataList.Remove(data);
    // The print data's own code for a missing argument is none the callers know.
    return result == kPrintDataBadArgument ? Error_FuncParamError : result;
  };
  if (data == nullptr) {
    WriteLog(kLogTrace, "%sMemoryAlloc NG\r\n", errorPrefix);
    return abandon(Error_MemAllocError);
  }
  g_printDataList.Add(data);
  data->jobSeqId = seqId;
  data->deckMediaCode = job.deckMediaCode;
  if (const int32_t result = SetParamToPrintDataA(data, job.params, job.effect, job.memClear, job.callback, job.nJid,
                                                  job.pIDInfo);
      result != Error_NoError) {
    WriteLog(kLogTrace, "%sSetParamToPrintDataA NG\r\n", errorPrefix);
    return abandon(result);
  }
  // A page the job can never send is not made: the job ends when it would be sent.
  const int16_t width = job.params->printPixel[0];
  const int16_t height = job.params->printPixel[1];
  if (KeepsPageSizeOnly(job.pIDInfo->printerID, width, height)) {
    data->SetBandImageRect({0, 0, width, height});
  } else if (const int32_t result = data->SetBandImagePaperSize(job.band, job.params); result != Error_NoError) {
    WriteLog(kLogTrace, "%sSetBandImagePaperSize NG\r\n", errorPrefix);
    return abandon(result);
  }

  // Counted before it starts, so that a detach never misses a thread about to run.
  AddJobThread(data);
  const plat::Handle thread = plat::BeginThread(&CDllFunc23::PrintThreadA, data, nullptr);
  if (thread == plat::kInvalidHandle) {
    CancelJobThread(data);
    WriteLog(kLogTrace, "%s_beginthreadex NG\r\n", errorPrefix);
    return abandon(Error_Something);
  }
  plat::CloseHandle(thread);
  return Error_NoError;
}

#undef SEND_IMAGE_PRINT_ERROR

QX_PRINTCTL_END
