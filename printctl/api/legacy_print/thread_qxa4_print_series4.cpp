// The print thread of series 4 (printer 5 of the oldest series): its page set up from the job's
// parameters, the image turned here when it is sharpened, and the print followed sheet by sheet by
// the oldest series' controller.
#include <new>
#include <utility>

#include "api/legacy_print/legacy_image24.h"
#include "api/legacy_print/legacy_job.h"
#include "api/legacy_print/legacy_threads.h"
#include "api/legacy_print/legacy_turn.h"
#include "api/oldest/qxux_road.h"
#include "link/job_no_table.h"
#include "link/link_globals.h"
#include "link/oldest/usb_printer_ctrl.h"
#include "link/printer_id_checks.h"
#include "platform/clock.h"

// Runs one series 4 print job in two stages: the image stage, and then the send stage once the job
// ahead is gone. In the image stage it waits for the job ahead to finish its image and converts
// the job's A parameters into X parameters. It then prepares the image, which may change those
// parameters. In the send stage it opens a controller that the job owns, checks the printer's id
// and status, sets up the page, and sends the print while progress goes to the job's callback.
QX_PRINTCTL_BEGIN

namespace {

constexpr int16_t kSeries4 = 4;
constexpr uint32_t kFlagOverCoat = 0x80;
constexpr int32_t kStatusStopped = 103;

int32_t PrepareImage(CPrintData& job, QXXPrinterParams& params, const LegacyTrace& trace) {
  // A sharpness of -1 in both values counts as not sharpened; 0 or more in either counts as
  // sharpened.
  const bool sharpened = job.GetSharpness0() >= 0 || job.GetLineSharpness() >= 0;
  // When the page is side-printed and sharpened, the image is turned here and the printer is told
  // to print it unturned. Example: printPixel {1200, 1800} becomes {1800, 1200}, and TurnJobImage
  // gets 1200.
  if (params.sidePrint != 0 && sharpened) {
    // This is read before the swap, so it keeps the width from before the turn.
    const int32_t pageWidth = params.printPixel[0];
    params.sidePrint = 0;
    std::swap(params.printPixel[0], params.printPixel[1]);
    if (const int32_t failed = TurnJobImage(job, pageWidth); failed != 0) return failed;
  }
  return RunImage24(job, Steps24Turned(job, kSeries4), trace);
}

int32_t SetUpPage(const CPrintData& job, CUSBPrinterCtrl& ctrl, const QXXPrinterParams& params) {
  ctrl.printPixelX = params.printPixel[0];
  ctrl.printPixelY = params.printPixel[1];
  ctrl.sidePrint = params.sidePrint;
  // The page setup goes out first and takes the parameters after any swap made in PrepareImage.
  if (!ctrl.SendPageSetup(&params)) return ctrl.GetLastError();
  const QXAPrinterParams& setP = job.printerParamsA;
  // The overcoat mode is sent only when bit 0x80 of flags1 is set.
  if ((setP.flags1 & kFlagOverCoat) != 0 && !ctrl.SendPrintModeY(setP.overCoat)) return ctrl.GetLastError();
  if (job.memClear != 0) {
    const bool cleared = ctrl.MemoryClear();
    // The pause comes after every memory clear, even a failed one, and only then is the failure
    // returned.
    plat::Sleep(kMemoryClearPause);
    if (!cleared) return ctrl.GetLastError();
  }
  return 0;
}

int32_t RunSeries4Job(CPrintData& job, LegacyJobState& s, const LegacyTrace& trace) {
  if (!WaitJobAhead(job, kJobImageDone, kWaitImageTimeout)) return Error_Printing_Busy;
  SetJobStatus(job, kJobImageBegins);
  QXXPrinterParams params{};
  // The X parameters must come from the job's A parameters before the image is prepared, since
  // PrepareImage may rewrite them.
  if (!job.GetPrinterParams_XfromA(&params)) return Error_FuncParamError;
  if (const int32_t failed = PrepareImage(job, params, trace); failed != 0) return failed;
  SetJobStatus(job, kJobImageDone);
  if (!WaitJobAhead(job, kJobGone, kWaitSendTimeout)) return Error_Printing_Busy;
  SetJobStatus(job, kJobWaitingForEnd);

  auto* ctrl = new (std::nothrow) CUSBPrinterCtrl(job.idInfo.usbNo);
  if (ctrl == nullptr) return Error_MemAllocError;
  // The job takes the controller at once, so each early return below leaves it with the job.
  job.legacyCtrl.reset(ctrl);
  if (!ctrl->OpenPort(g_interfaceName.load(), kPortTimeout)) return ctrl->GetLastError();
  if (!CheckIdInfo(ctrl, &job.idInfo)) return kQxuxBadValue;
  ctrl->printerID = job.idInfo.printerID;
  // Status 103 lets the job go on in the same way as 0.
  if (const int32_t status = ReadStableStatus2(*ctrl, job.idInfo.printerID); status != 0 && status != kStatusStopped) {
    return status;
  }
  if (isJobNoUsed(job.idInfo.usbNo, 1)) return Error_Printing_Busy;
  if (const int32_t failed = SetUpPage(job, *ctrl, params); failed != 0) return failed;

  int32_t printerJobNo = -1;
  // If no printer job number is given, s.printerJobNo stays as it was and the print still goes on.
  if (AllocJobNo(job.idInfo.usbNo, printerJobNo, false)) s.printerJobNo = printerJobNo;
  ctrl->progressCallback = &ScopedProgressForward::Forward;
  ctrl->maxCount = params.printCount;
  ctrl->count = 0;
  ctrl->userData = job.jobNo;
  ScopedProgressForward progress(job.completionCallback);
  const bool printed = ctrl->SendImagePrint(&job.band);
  FreeJobNo(job.idInfo.usbNo, s.printerJobNo);
  // This is set to -1 after the free, so the number is never freed twice.
  s.printerJobNo = -1;
  if (printed) return 0;
  // After a failed print, printFlag records whether the printer had already printed out.
  s.printFlag = ctrl->printedOut != 0 ? 1 : 0;
  return ctrl->GetLastError();
}

}  // namespace

uint32_t thread_QXA4PrintSeries4(void* arg) {
  auto* job = static_cast<CPrintData*>(arg);
  // A null argument runs nothing and still returns 0.
  if (job != nullptr) RunLegacyJob(*job, LegacyTrace(nullptr), &RunSeries4Job);
  return 0;
}

QX_PRINTCTL_END
