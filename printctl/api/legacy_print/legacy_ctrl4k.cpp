/*
 * Steps that the 4k-series legacy print threads run on a job's CUSBPrinterCtrl4k: opening and
 * checking the port, polling status until the printer is ready, checking room in memory and for
 * job numbers, clearing memory, and following the print to its end. Failures return trace.Fail
 * with the step's name, and 0 means go on. Once made, the controller is held by job.ctrl4k.
 */
#include "api/legacy_print/legacy_ctrl4k.h"

#include <new>

#include "api/print_end_decision.h"
#include "engines/record_checks.h"
#include "link/job_no_table.h"
#include "link/link_globals.h"
#include "link/model_tables.h"
#include "link/printer_id_checks.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// Three minutes of polling every 500 ms gives about 360 status reads before WaitPrinterReady gives
// up.
constexpr uint32_t kPrinterReadyTimeout = 180000;
constexpr uint32_t kPrinterReadyPoll = 500;
constexpr uint16_t kMemoryHeld = 0x01;

}  // namespace

int32_t OpenJobCtrl4k(CPrintData& job, CUSBPrinterCtrl4k** ctrl, const LegacyTrace& trace) {
  auto* made = new (std::nothrow) CUSBPrinterCtrl4k(job.idInfo.usbNo);
  if (made == nullptr) return trace.Fail("MemoryAlloc7", Error_MemAllocError);
  // The job takes the controller before the port opens, so it keeps it even when a later step
  // fails.
  job.ctrl4k.reset(made);
  *ctrl = made;
  if (!made->OpenPort(g_interfaceName.load(), kPortTimeout)) return trace.Fail("OpenPort", made->GetLastError());
  if (!CheckIdInfo462(made, &job.idInfo)) return trace.Fail("CheckIdInfo462", Error_FuncParamError);
  made->printerID = job.idInfo.printerID;
  return 0;
}

int32_t StatusLetsJobGoOn(CUSBPrinterCtrl4k& ctrl, const char* step, const LegacyTrace& trace,
                          int32_t* printerState) {
  int32_t state = 0;
  const int32_t code = ctrl.ReadStatus(&state);
  if (printerState != nullptr) *printerState = state;
  // A warning is let through as 0; any other code is returned as the step's failure.
  if (code == Error_NoError || code == CUSBPrinterCtrl4k::kStatusWarning) return 0;
  return trace.Fail(step, code);
}

int32_t WaitPrinterReady(CUSBPrinterCtrl4k& ctrl, const LegacyTrace& trace) {
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    int32_t state = 0;
    if (const int32_t failed = StatusLetsJobGoOn(ctrl, "ReadStatus", trace, &state); failed != 0) return failed;
    // Only states 0 and 1 let a print start; any other state keeps the loop polling.
    if (state == 0 || state == 1) return 0;
    // Unsigned subtraction keeps the elapsed time right across a tick wrap: a start of 0xFFFFFF00
    // and a now of 0x100 give 0x200.
    if (plat::GetTickCount() - start > kPrinterReadyTimeout) return trace.Timeout("WaitBeforeJob3");
    plat::Sleep(kPrinterReadyPoll);
  }
}

int32_t CheckMemoryRules(const CPrintData& job, uint16_t wms0, int32_t usedFrames, bool jobNumbers,
                         const LegacyTrace& trace) {
  const uint16_t frames = wms0 & kMemoryFrames;
  // All frame bits set means no frame is free, which is refused just as the held bit is.
  if ((wms0 & kMemoryHeld) != 0 || frames == kMemoryFrames) {
    trace.Write("Memory NG [wms0:%d]\r\n", wms0);
    return Error_Printing_Busy;
  }
  // On a two-frame model, any frame bit set while usedFrames is 2 is refused as busy.
  if (frames != 0 && GetFrameCount(job.idInfo.printerID) == 2 && usedFrames == 2) {
    trace.Write("Memory NG [wms0:%d, usedFrameNum:%d]\r\n", wms0, usedFrames);
    return Error_Printing_Busy;
  }
  if (!jobNumbers) return 0;
  const int32_t usbNo = job.idInfo.usbNo;
  // Checked in this order: JOBNO_ALL in use blocks the port outright, then a taken number 1 or 2
  // refuses the job when two frames are used or no frame bits are set.
  if (isJobNoUsed(usbNo, JOBNO_ALL)) return trace.Fail("isJobNoUsed(JOBNO_ALL)", Error_Printing_Busy);
  const bool oneUsed = isJobNoUsed(usbNo, 1) || isJobNoUsed(usbNo, 2);
  if (oneUsed && usedFrames == 2) {
    trace.Write("isJobNoUsed NG [usedFrameNum:%d]s\r\n", usedFrames);
    return Error_Printing_Busy;
  }
  if (oneUsed && frames == 0) {
    trace.Write("isJobNoUsed NG [wms0:%d]s\r\n", wms0);
    return Error_Printing_Busy;
  }
  return 0;
}

const QXAImageEffectParams* EffectRecordForPages(const CPrintData& job, QXAImageEffectParams* defaults) {
  // A nonzero ver marks a record the caller gave; with ver 0 the defaults are filled into the
  // caller's buffer.
  if (job.effectParamsA.ver != 0) return &job.effectParamsA;
  InitImageEffectParams(defaults);
  return defaults;
}

int32_t ClearMemoryIfAsked(const CPrintData& job, CUSBPrinterCtrl4k& ctrl, const LegacyTrace& trace) {
  if (job.memClear == 0) return 0;
  const bool cleared = ctrl.MemoryClear();
  // The pause follows even a failed clear.
  plat::Sleep(kMemoryClearPause);
  return cleared ? 0 : trace.Fail("MemoryClear", ctrl.GetLastError());
}

void SetProgress(const CPrintData& job, CUSBPrinterCtrl4k& ctrl, int32_t sheets) {
  // Total and remaining sheets start equal, and the job number goes along as userData.
  ctrl.progressCallback = &ScopedProgressForward::Forward;
  ctrl.totalSheets = sheets;
  ctrl.remainingSheets = sheets;
  ctrl.userData = job.jobNo;
}

void TakePrinterJobNo(const CPrintData& job, CUSBPrinterCtrl4k& ctrl, bool shareable, LegacyJobState& state) {
  int32_t printerJobNo = -1;
  // A job that gets none still prints, with the controller's -1.
  if (AllocJobNo(job.idInfo.usbNo, printerJobNo, shareable)) state.printerJobNo = printerJobNo;
  // Set even when no number was taken, so the controller gets whatever state already held.
  ctrl.jobId = state.printerJobNo;
}

bool FollowPrintEnd(const CPrintData& job, CUSBPrinterCtrl4k& ctrl, uint16_t before, uint16_t after) {
  SetProgress(job, ctrl, job.printerParamsA.printCount);
  // Scoped to the wait, so the caller's callback is forwarded only while WaitforPrintEndA runs.
  ScopedProgressForward progress(job.completionCallback);
  return ctrl.WaitforPrintEndA(before, after);
}

QX_PRINTCTL_END
