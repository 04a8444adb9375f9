// The print thread of the printers that work with a sorter: the 12-bit page, the job's sorter job
// made before the printer gets the page, and the sorter followed until it has taken the sheets.
#include "api/legacy_print/legacy_ctrl4k.h"
#include "api/legacy_print/legacy_image12.h"
#include "api/legacy_print/legacy_job.h"
#include "api/legacy_print/legacy_matte.h"
#include "api/legacy_print/legacy_threads.h"
#include "api/sorter/sorter_job.h"
#include "api/sorter/wait_sorter_job.h"
#include "link/job_info_table.h"
#include "link/model_tables.h"

// Runs one job on a printer linked to a sorter. It builds a 12-bit image, then waits for the job
// ahead to reach a sorting state, which depends on the frames in use. It creates and checks the
// linked sorter, opens the printer and checks its memory against the job's frames. It makes the
// sorter job before sending the page, sends the print-out, and waits for the sorter to take the
// sheets. EndSorterSide deletes the sorter job only when the run failed after that job was made,
// and always deletes the sorter controller.
QX_PRINTCTL_BEGIN

namespace {

// CheckLinkedSorter returning 2102 lets the job go on, as 0 does.
constexpr int32_t kSorterCheckWarning = 2102;
constexpr int32_t kSorterPrintOutCount = 1;

int32_t SorterPrintOut(CPrintData& job, CUSBPrinterCtrl4k& ctrl) {
  // The job number is cast to 16 bits for the sorter-mode print-out of one count.
  return ctrl.PrintOutSorterMode(kSorterPrintOutCount, static_cast<uint16_t>(job.jobNo)) ? 0 : ctrl.GetLastError();
}

int32_t SendPage(CPrintData& job, CUSBPrinterCtrl4k& ctrl, bool matte, const QXDBandImageParams& band16,
                 const LegacyTrace& trace) {
  const int16_t printerID = job.idInfo.printerID;
  QXAImageEffectParams defaults;
  const QXAImageEffectParams* piep = EffectRecordForPages(job, &defaults);
  if (!ctrl.SendPrinterParams47(&job.printerParamsA, piep, &printerID)) return ctrl.GetLastError();
  if (const int32_t failed = ClearMemoryIfAsked(job, ctrl, trace); failed != 0) return failed;
  const bool sent = ctrl.SendImagePixelBMP4k12bit(&band16, 0);
  // The WMAM buffer is freed whether the send succeeded or not.
  job.DeleteWMAMBuf();
  if (!sent) return ctrl.GetLastError();
  // For a matte job, the print-out of the colour page and the matte pass both go out before the
  // control channel closes. The print-out after that is then the matte one.
  if (matte) {
    if (const int32_t failed = SorterPrintOut(job, ctrl); failed != 0) return failed;
    if (const int32_t failed = SendJobMatte(job, ctrl, trace); failed != 0) return failed;
  }
  ctrl.CloseControl();
  return 0;
}

int32_t RunSorterJob(CPrintData& job, LegacyJobState& s, const LegacyTrace& trace) {
  // The sheet count starts at 0 on each run, even one that fails before the sorter is reached.
  s.sheets = 0;
  const int16_t series = GetSeriesID(job.idInfo.printerID);
  const bool matte = IsMatteJob(job);
  const int32_t usbNo = job.idInfo.usbNo;

  if (!WaitJobAhead(job, kJobImageDone, kWaitImageTimeout)) return Error_Printing_Busy;
  SetJobStatus(job, kJobImageBegins);
  // The 4 parameters are written into the job itself rather than into a local.
  if (!job.GetPrinterParams_4fromA(&job.printerParams4)) return Error_FuncParamError;
  Image12Steps steps;
  steps.series = series;
  steps.matte = matte;
  steps.mayUsePlainPresets = false;
  steps.multipanelPreset = true;
  QXDBandImageParams band16{};
  if (const int32_t failed = RunImage12(job, steps, &band16, trace); failed != 0) return failed;

  SetJobStatus(job, kJobImageDone);
  // These start at 1 and 0, the values used if the table calls leave them as they are.
  int32_t ownFrames = 1, aheadFrames = 0;
  GetUsedFrameNum(ownFrames, usbNo, job.jobSeqId);
  GetBeforeJobInfoFrames(aheadFrames, usbNo, job.jobSeqId);
  // If either this job or the job ahead uses 2 frames, the send waits for kJobInfoSorting instead
  // of kJobAheadSorting. Example: ownFrames 1 and aheadFrames 2 give kJobInfoSorting.
  const int32_t sendAfter = ownFrames == 2 || aheadFrames == 2 ? kJobInfoSorting : kJobAheadSorting;
  if (!WaitJobAhead(job, sendAfter, kWaitSendTimeout)) return Error_Printing_Busy;

  SetJobStatus(job, kJobSending);
  // The sorter controller is created before the printer is opened. EndSorterSide deletes it again
  // however the run ends.
  if (const int32_t failed = CreateLinkedSorterCtrl(job); failed != 0) return failed;
  if (const int32_t checked = CheckLinkedSorter(job); checked != 0 && checked != kSorterCheckWarning) return checked;
  CUSBPrinterCtrl4k* ctrl = nullptr;
  if (const int32_t failed = OpenJobCtrl4k(job, &ctrl, trace); failed != 0) return failed;
  if (const int32_t failed = WaitPrinterReady(*ctrl, trace); failed != 0) return failed;
  uint16_t wms0 = 0;
  // Memory is released before its status is read, so wms0 shows what the printer can take for this
  // job's frames.
  if (!ctrl->ReleaseMemory() || !ctrl->GetMemoryStatusData(&wms0)) return ctrl->GetLastError();
  if (const int32_t refused = CheckMemoryRules(job, wms0, ownFrames, false, trace); refused != 0) return refused;

  if (const int32_t failed = SendSorterParams(job); failed != 0) return failed;
  // This is set only after SendSorterParams succeeds, so EndSorterSide deletes a sorter job only
  // when one was made.
  s.sorterJobMade = true;
  if (const int32_t failed = SendPage(job, *ctrl, matte, band16, trace); failed != 0) return failed;
  if (const int32_t failed = StatusLetsJobGoOn(*ctrl, "ReadStatus2", trace); failed != 0) return failed;
  uint16_t wms1 = 0;
  if (!ctrl->GetMemoryStatusData(&wms1)) return ctrl->GetLastError();
  const int32_t printedOut = matte ? (ctrl->PrintOutMatteOP() ? 0 : ctrl->GetLastError()) : SorterPrintOut(job, *ctrl);
  // The port closes before the print-out result is checked, so it closes on success and on failure
  // alike.
  ctrl->ClosePort();
  if (printedOut != 0) return printedOut;

  s.printFlag = 1;
  SetJobStatus(job, kJobPrintOutSent);
  // After the print-out, the job waits for the job ahead to reach kJobInfoSorting, takes
  // kJobAheadSorting itself, and then waits for the job ahead to be gone.
  if (!WaitJobAhead(job, kJobInfoSorting, kWaitSendTimeout)) return Error_Printing_Busy;
  SetJobStatus(job, kJobAheadSorting);
  if (!WaitJobAhead(job, kJobGone, kWaitSendTimeout)) return Error_Printing_Busy;
  SetJobStatus(job, kJobWaitingForEnd);
  // Progress is set to the full print count before the wait for the sorter.
  SetProgress(job, *ctrl, job.printerParamsA.printCount);
  ScopedProgressForward progress(job.completionCallback);
  // WaitSorterJob counts the sheets the sorter takes into s.sheets, and printFlag stays 1 if that
  // wait fails.
  if (const int32_t failed = WaitSorterJob(job, &s.sheets); failed != 0) return failed;
  s.printFlag = 0;
  return 0;
}

void EndSorterSide(CPrintData& job, const LegacyJobState& s, int32_t result) {
  // The sorter would otherwise wait for sheets that never come.
  if (result != 0 && s.sorterJobMade) DeleteLinkedSorterJob(job);
  // The sorter controller is deleted on every end, whether the run succeeded or failed.
  DeleteLinkedSorterCtrl(job);
}

}  // namespace

uint32_t thread_QXA4PrintSorter(void* arg) {
  auto* job = static_cast<CPrintData*>(arg);
  // The sorter thread is the only one here that passes an end step, EndSorterSide, to
  // RunLegacyJob.
  if (job != nullptr) RunLegacyJob(*job, LegacyTrace(nullptr), &RunSorterJob, &EndSorterSide);
  return 0;
}

QX_PRINTCTL_END
