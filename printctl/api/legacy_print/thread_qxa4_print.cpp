// The print thread of series 5, 6, 7, 9, 10 and the over-coat series (12; 13 in the second build): the
// image for the series (24-bit or 12-bit), the order against the printer's other jobs, the memory and
// job-number rules of two-frame printing, the transfer, and the wait for the print's end.
#include "api/legacy_print/legacy_ctrl4k.h"
#include "api/legacy_print/legacy_image12.h"
#include "api/legacy_print/legacy_image24.h"
#include "api/legacy_print/legacy_job.h"
#include "api/legacy_print/legacy_matte.h"
#include "api/legacy_print/legacy_threads.h"
#include "api/print_end_decision.h"
#include "link/job_info_table.h"
#include "link/job_no_table.h"
#include "link/log_writer.h"
#include "link/model_tables.h"
#include "link/qxddat_section.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr const char* kThread = "thread_QXA4Print";
// The job-number wait polls every 200 ms for up to 30 s.
constexpr uint32_t kSlotMovePause = 200;
constexpr uint32_t kSlotMoveTimeout = 30000;

constexpr int16_t kPanelSeries = BuildProfile::kLegacyPanelSeries;

// Series 10 and the panel series print 12-bit planes; every other series served here goes through
// the 24-bit steps.
bool Uses12Bit(int16_t series) { return series == 10 || series == kPanelSeries; }

// A job that shares the printer's two frames holds the second job number until the job ahead of it
// has ended; it gives the printer a moment to move it up.
void WaitJobNoMovesUp(int32_t usbNo, int32_t printerJobNo) {
  QXDDAT* section = GetQxddat();
  if (section == nullptr || printerJobNo < 0) return;
  // Another process moves it: read afresh each time, as the table's getters do, without the lock.
  const volatile int32_t* slots = section->JobNoTable[usbNo];
  // There is nothing to wait for unless this job holds the second job number and that slot is in
  // use.
  if (slots[1] != printerJobNo || !isJobNoUsed(usbNo, 1)) return;
  plat::Sleep(kSlotMovePause);
  const uint32_t start = plat::GetTickCount();
  while (slots[0] != printerJobNo && plat::GetTickCount() - start <= kSlotMoveTimeout) plat::Sleep(kSlotMovePause);
}

// Builds the series' image: the 24-bit steps work on the job's own band, while the 12-bit steps
// fill band16, which SendJob sends later.
int32_t PrepareImage(CPrintData& job, int16_t series, bool matte, QXDBandImageParams* band16,
                     const LegacyTrace& trace) {
  if (!Uses12Bit(series)) {
    return RunImage24(job, Steps24ForSeries(job, series, job.printerParams4), trace);
  }
  Image12Steps steps;
  steps.series = series;
  steps.matte = matte;
  steps.multipanelPreset = series == kPanelSeries;
  return RunImage12(job, steps, band16, trace);
}

// Sends the parameters, clears memory if asked, then sends the image. A matte job also prints out
// its image before its matte data goes. Returns 0 or the failure code from the trace.
int32_t SendJob(CPrintData& job, CUSBPrinterCtrl4k& ctrl, int16_t series, bool matte,
                const QXDBandImageParams& band16, const LegacyTrace& trace) {
  const int16_t printerID = job.idInfo.printerID;
  if (series == kPanelSeries) {
    QXAImageEffectParams defaults;
    // The panel series sends the A-form parameters together with the effect record that
    // EffectRecordForPages gives.
    const QXAImageEffectParams* piep = EffectRecordForPages(job, &defaults);
    if (!ctrl.SendPrinterParams47(&job.printerParamsA, piep, &printerID)) {
      return trace.Fail("SendPrinterParams47", ctrl.GetLastError());
    }
  } else if (!ctrl.SendPrinterParams4k(&job.printerParams4, printerID)) {
    return trace.Fail("SendPrinterParams4k", ctrl.GetLastError());
  }
  if (const int32_t failed = ClearMemoryIfAsked(job, ctrl, trace); failed != 0) return failed;
  if (Uses12Bit(series)) {
    const bool sent = ctrl.SendImagePixelBMP4k12bit(&band16, 0);
    // The WMAM buffer is freed straight after the send, whether or not the send succeeded.
    job.DeleteWMAMBuf();
    if (!sent) return trace.Fail("SendImagePixelBMP4k12bit", ctrl.GetLastError());
  } else {
    const bool sent = ctrl.SendImagePixelBMP4k(&job.band);
    // In builds that free pixels early, the band image is dropped after the send, whatever its
    // outcome.
    if constexpr (BuildProfile::kFreesPixelsEarly) job.DeleteBandImage();
    if (!sent) return trace.Fail("SendImagePixelBMP4k", ctrl.GetLastError());
  }
  if (matte) {
    if (!ctrl.PrintOut_4k(printerID)) return trace.Fail("PrintOut_4k", ctrl.GetLastError());
    if (const int32_t failed = SendJobMatte(job, ctrl, trace); failed != 0) return failed;
  }
  ctrl.CloseControl();
  return 0;
}

// Steps through the job's stages in order: image, send, print-out, and print end. Each status it
// sets releases the job behind it, which waits on this job through WaitJobAhead.
int32_t RunPlanesJob(CPrintData& job, LegacyJobState& s, const LegacyTrace& trace) {
  const int16_t series = GetSeriesID(job.idInfo.printerID);
  const bool matte = series == kPanelSeries && IsMatteJob(job);
  const int32_t usbNo = job.idInfo.usbNo;

  if (!WaitJobAhead(job, kJobImageDone, kWaitImageTimeout)) return trace.Timeout("WaitBeforeJob");
  SetJobStatus(job, kJobImageBegins);
  if (!job.GetPrinterParams_4fromA(&job.printerParams4)) {
    return trace.Fail("GetPrinterParams_4fromA", Error_FuncParamError);
  }
  QXDBandImageParams band16{};
  if (const int32_t failed = PrepareImage(job, series, matte, &band16, trace); failed != 0) return failed;

  SetJobStatus(job, kJobImageDone);
  int32_t ownFrames = 1, aheadFrames = 0;
  GetUsedFrameNum(ownFrames, usbNo, job.jobSeqId);
  GetBeforeJobInfoFrames(aheadFrames, usbNo, job.jobSeqId);
  // A two-frame job, or a job behind one, sends only once the job ahead is gone. For example, own
  // 1 and ahead 2 waits for kJobGone, while 1 and 1 waits for kJobWaitingForEnd.
  const int32_t sendAfter = ownFrames == 2 || aheadFrames == 2 ? kJobGone : kJobWaitingForEnd;
  if (!WaitJobAhead(job, sendAfter, kWaitSendTimeout)) return trace.Timeout("WaitBeforeJob2");

  SetJobStatus(job, kJobSending);
  CUSBPrinterCtrl4k* ctrl = nullptr;
  if (const int32_t failed = OpenJobCtrl4k(job, &ctrl, trace); failed != 0) return failed;
  if (const int32_t failed = WaitPrinterReady(*ctrl, trace); failed != 0) return failed;
  uint16_t wms0 = 0;
  // Memory is released and its status read before sending, so CheckMemoryRules judges the frames
  // as they are free now.
  if (!ctrl->ReleaseMemory()) return trace.Fail("ReleaseMemory", ctrl->GetLastError());
  if (!ctrl->GetMemoryStatusData(&wms0)) return trace.Fail("GetMemoryStatusData", ctrl->GetLastError());
  if (const int32_t refused = CheckMemoryRules(job, wms0, ownFrames, true, trace); refused != 0) return refused;

  if (const int32_t failed = SendJob(job, *ctrl, series, matte, band16, trace); failed != 0) return failed;
  if (const int32_t failed = StatusLetsJobGoOn(*ctrl, "ReadStatus2", trace); failed != 0) return failed;
  // Whether the first status showed memory frames decides how the printer job number is taken.
  TakePrinterJobNo(job, *ctrl, (wms0 & kMemoryFrames) != 0, s);
  uint16_t wms1 = 0;
  if (!ctrl->GetMemoryStatusData(&wms1)) return trace.Fail("GetMemoryStatusData2", ctrl->GetLastError());
  const int16_t printerID = job.idInfo.printerID;
  const bool printedOut = matte ? ctrl->SendMattePrintOut(printerID) : ctrl->PrintOut_4k(printerID);
  ctrl->ClosePort();
  if (!printedOut) return trace.Fail(matte ? "PrintOutMatteOP" : "PrintOut_4k", ctrl->GetLastError());

  // printFlag stays 1 if a later step fails, and is cleared only once the print's end has been
  // followed cleanly.
  s.printFlag = 1;
  SetJobStatus(job, kJobPrintOutSent);
  if (!WaitJobAhead(job, kJobGone, kWaitSendTimeout)) return trace.Timeout("WaitBeforeJob4");
  SetJobStatus(job, kJobWaitingForEnd);
  const bool ended = FollowPrintEnd(job, *ctrl, wms0, wms1);
  // Runs even when the end was not seen, so the job number can move up before the job reports.
  WaitJobNoMovesUp(usbNo, s.printerJobNo);
  if (!ended) return trace.Fail("WaitforPrintEndA", ctrl->GetLastError());
  s.printFlag = 0;
  return 0;
}

}  // namespace

// Entry of each job thread: it takes the job's CPrintData, while a null argument only logs and
// returns 0.
uint32_t thread_QXA4Print(void* arg) {
  WriteLog(kLogInfo, "%s\r\n", "thread_QXA4Print >> START >>");
  auto* job = static_cast<CPrintData*>(arg);
  if (job == nullptr) {
    WriteLog(kLogError, "thread_QXA4Print << END << [pcprtdt==NULL]\r\n");
    return 0;
  }
  // RunLegacyJob runs RunPlanesJob and reports the job; the thread returns 0 in every case.
  RunLegacyJob(*job, LegacyTrace(kThread), &RunPlanesJob);
  return 0;
}

QX_PRINTCTL_END
