// The print thread of series 8: one frame, one printer job number, and the printer's own parameter
// pages built from the caller's records.
#include "api/legacy_print/legacy_ctrl4k.h"
#include "api/legacy_print/legacy_image24.h"
#include "api/legacy_print/legacy_job.h"
#include "api/legacy_print/legacy_threads.h"
#include "link/job_no_table.h"
#include "platform/clock.h"

// Runs one series 8 job. It waits for the job ahead's image, builds the 24-bit image, then waits
// until the job ahead is gone before sending. The send opens a 4k controller, checks the status,
// sends the printer parameters and the band image, closes the control channel, and checks the
// status again before the print-out. Once printed out, it takes a printer job number and follows
// the print to its end.
QX_PRINTCTL_BEGIN

namespace {

constexpr int16_t kSeries8 = 8;
constexpr uint32_t kAfterImagePause = 1000;

int32_t Fail(CUSBPrinterCtrl4k& ctrl) { return ctrl.GetLastError(); }

int32_t RunSeries8Job(CPrintData& job, LegacyJobState& s, const LegacyTrace& trace) {
  if (!WaitJobAhead(job, kJobImageDone, kWaitImageTimeout)) return Error_Printing_Busy;
  SetJobStatus(job, kJobImageBegins);
  if (const int32_t failed = RunImage24(job, Steps24Turned(job, kSeries8), trace); failed != 0) return failed;
  SetJobStatus(job, kJobImageDone);
  if (!WaitJobAhead(job, kJobGone, kWaitSendTimeout)) return Error_Printing_Busy;
  SetJobStatus(job, kJobSending);

  CUSBPrinterCtrl4k* ctrl = nullptr;
  if (const int32_t failed = OpenJobCtrl4k(job, &ctrl, trace); failed != 0) return failed;
  if (const int32_t failed = StatusLetsJobGoOn(*ctrl, "ReadStatus", trace); failed != 0) return failed;
  if (isJobNoUsed(job.idInfo.usbNo, 1)) return Error_Printing_Busy;
  QXAImageEffectParams defaults;
  const QXAImageEffectParams* piep = EffectRecordForPages(job, &defaults);
  // When the job gives no effect record, EffectRecordForPages may point piep at the local
  // defaults, so those defaults must outlive this send.
  if (!ctrl->SendPrinterParamsA(&job.printerParamsA, piep)) return Fail(*ctrl);
  if (const int32_t failed = ClearMemoryIfAsked(job, *ctrl, trace); failed != 0) return failed;
  if (!ctrl->SendImagePixelBMP4k(&job.band)) return Fail(*ctrl);
  // The band pixels are freed here only in builds whose profile sets kFreesPixelsEarly.
  if constexpr (BuildProfile::kFreesPixelsEarly) job.DeleteBandImage();
  plat::Sleep(kAfterImagePause);
  ctrl->CloseControl();
  if (const int32_t failed = StatusLetsJobGoOn(*ctrl, "ReadStatus2", trace); failed != 0) return failed;
  const bool printedOut = ctrl->PrintOut_4k(job.idInfo.printerID);
  // The port is closed before the print-out result is checked, so it is closed both when the
  // print-out succeeds and when it fails.
  ctrl->ClosePort();
  if (!printedOut) return Fail(*ctrl);

  // printFlag stays 1 from the print-out until FollowPrintEnd succeeds, so it is still 1 when the
  // end fails.
  s.printFlag = 1;
  SetJobStatus(job, kJobWaitingForEnd);
  TakePrinterJobNo(job, *ctrl, false, s);
  if (!FollowPrintEnd(job, *ctrl, 0, 0)) return Fail(*ctrl);
  s.printFlag = 0;
  return 0;
}

}  // namespace

uint32_t thread_QXA4PrintSeries8(void* arg) {
  auto* job = static_cast<CPrintData*>(arg);
  if (job != nullptr) RunLegacyJob(*job, LegacyTrace(nullptr), &RunSeries8Job);
  return 0;
}

QX_PRINTCTL_END
