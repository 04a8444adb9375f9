/*
 * Copies the caller's printer, effect and band records into a registered job and starts its print
 * thread through StartLegacyThread. ListAndStartLegacyJob lists the job and sets its identity
 * first, then calls FillAndStartLegacyJob. On any failure it deletes the job information and takes
 * the job off the list. Every refusal goes through RefuseSendImagePrint with its code and a line.
 */
#include "api/legacy_print/legacy_job_start.h"

#include "api/legacy_print/legacy_job.h"
#include "api/qxua/send_image_print_log.h"
#include "engines/engine_globals.h"
#include "engines/job_threads.h"
#include "engines/print_data_list.h"
#include "link/job_info_table.h"
#include "link/printable_page.h"

QX_PRINTCTL_BEGIN

namespace {

// Series 10, 12 and 13 put the page on a canvas of the print size.
bool IsCanvasSeries(int16_t series) { return series == 10 || series == 12 || series == 13; }

}  // namespace

int32_t FillAndStartLegacyJob(CPrintData& job, int16_t series, const QXAPrinterParams* setP,
                              const QXDBandImageParams* band, const QXAImageEffectParams* piep,
                              plat::ThreadProc thread) {
  if (const int32_t failed = job.SetPrinterParams_A(setP); failed != 0) {
    return RefuseSendImagePrint(failed, "SetPrinterParams_A NG");
  }
  // The effect record is optional; a null one leaves the job's effect settings untouched.
  if (piep != nullptr) {
    if (const int32_t failed = job.SetImageEffectParams_A(piep, series); failed != 0) {
      return RefuseSendImagePrint(failed, "SetImageEffectParams_A NG");
    }
  }
  // A page the job can never send is not made: the job ends when it would be used.
  const int16_t width = setP->printPixel[0];
  const int16_t height = setP->printPixel[1];
  // When KeepsPageSizeOnly holds for this printer and print size, only the band rectangle is set
  // and no pixels are copied from band.
  if (IsCanvasSeries(series) && KeepsPageSizeOnly(job.idInfo.printerID, width, height)) {
    job.SetBandImageRect({0, 0, width, height});
  } else if (IsCanvasSeries(series)) {
    if (const int32_t failed = job.SetBandImagePaperSize(band, setP); failed != 0) {
      return RefuseSendImagePrint(failed, "SetBandImagePaperSize NG");
    }
  } else if (const int32_t failed = job.SetBandImage(band); failed != 0) {
    return RefuseSendImagePrint(failed, "SetBandImage NG");
  }
  // The records are checked before the thread, so a bad record reports its own code even for an
  // unsupported series.
  if (thread == nullptr) return RefuseSendImagePrint(Error_NotSupported, "Not Supported [SeriesID:%d]", series);
  // errorCode is cleared just before the thread can see the job.
  job.errorCode = 0;
  // Counted before it starts, so that a detach never misses a thread about to run.
  AddJobThread(&job);
  const plat::Handle handle = StartLegacyThread(thread, &job);
  if (handle == plat::kInvalidHandle) {
    // CancelJobThread undoes AddJobThread for a thread that never started.
    CancelJobThread(&job);
    return RefuseSendImagePrint(Error_Something, "CreateThread NG");
  }
  // The handle is closed at once, and the thread runs on without it.
  plat::CloseHandle(handle);
  return 0;
}

int32_t ListAndStartLegacyJob(CPrintData* job, int32_t jobSeqId, PrintCompletionCallback pfncb,
                              const QXDIDinfo* printer, int32_t nJid, int32_t memClear, int16_t series,
                              const QXAPrinterParams* setP, const QXDBandImageParams* band,
                              const QXAImageEffectParams* piep, plat::ThreadProc thread) {
  // Listed before its fields are set, so the removal below covers every failure after this point.
  g_printDataList.Add(job);
  job->jobSeqId = jobSeqId;
  job->completionCallback = pfncb;
  job->SetIDInfo(printer);
  job->jobNo = nJid;
  job->memClear = memClear;
  if (const int32_t failed = FillAndStartLegacyJob(*job, series, setP, band, piep, thread); failed != 0) {
    // The job information is found by the caller's usbNo and the jobSeqId set above.
    DeleteJobInfo(printer->usbNo, jobSeqId);
    // The job is only taken off the list; nothing here frees it.
    g_printDataList.Remove(job);
    return failed;
  }
  return 0;
}

QX_PRINTCTL_END
