/*
 * Implements the shared parts of the older series' print threads: trace lines, the job-ahead wait,
 * status writes, progress forwarding and the end step. RunLegacyJob runs a body and an optional
 * cleanup, then counts printed sheets and releases the controllers, the printer job number, the
 * job information and the job data. Last, it calls the caller's callback and ends the thread.
 * ScopedProgressForward keeps its target in a thread-local, so each job thread forwards to its own
 * callback.
 */
#include "api/legacy_print/legacy_job.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "api/wait_before_job.h"
#include "engines/job_threads.h"
#include "link/job_info_table.h"
#include "link/job_no_table.h"
#include "link/log_writer.h"
#include "link/oldest/usb_printer_ctrl.h"
#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {

// The controllers call their progress function on the thread that follows the print.
thread_local PrintCompletionCallback t_progressTarget = nullptr;

std::atomic<LegacyThreadStarter> g_starter{nullptr};

}  // namespace

int32_t LegacyTrace::Fail(const char* step, int32_t code) const {
  // A trace without a thread name writes nothing but still returns the code, so callers can return
  // its result directly.
  if (thread_ != nullptr) WriteLog(kLogTrace, "%s Error : %s NG\r\n", thread_, step);
  return code;
}

int32_t LegacyTrace::Timeout(const char* step) const {
  if (thread_ != nullptr) WriteLog(kLogTrace, "%s Error : %s Timeout\r\n", thread_, step);
  return Error_Printing_Busy;
}

void LegacyTrace::Write(const char* format, ...) const {
  if (thread_ == nullptr) return;
  // vsnprintf cuts text longer than 511 characters.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  WriteLog(kLogTrace, "%s Error : %s", thread_, text);
}

bool WaitJobAhead(const CPrintData& job, int32_t minimum, uint32_t timeOut) {
  // WaitBeforeJob takes pointers, so the minimum and timeout are passed as addresses of the local
  // copies.
  return WaitBeforeJob(&job.idInfo, &job.jobSeqId, &minimum, &timeOut);
}

void SetJobStatus(const CPrintData& job, int32_t status) { SetJobInfoStatus(status, job.idInfo.usbNo, job.jobSeqId); }

// Saves the previous target so that nested forwards restore it in reverse order.
ScopedProgressForward::ScopedProgressForward(PrintCompletionCallback callback) : previous_(t_progressTarget) {
  t_progressTarget = callback;
}

ScopedProgressForward::~ScopedProgressForward() { t_progressTarget = previous_; }

void QX_CALL ScopedProgressForward::Forward(int32_t errCode, int32_t printFlag, int32_t usbNo, int32_t jobId,
                                            int32_t printed) {
  const PrintCompletionCallback target = t_progressTarget;
  // Nothing is forwarded when no target is set or MayCallJobCallback forbids calls; printFlag and
  // usbNo are narrowed to the 16-bit types the callback takes.
  if (target == nullptr || !MayCallJobCallback()) return;
  target(errCode, static_cast<int16_t>(printFlag), static_cast<int16_t>(usbNo), jobId, printed);
}

namespace {

int32_t PrintedSheets(const CPrintData& job, const LegacyJobState& state) {
  // A count the body set itself wins; otherwise the 4k controller's printed count, then the older
  // controller's count, and 0 when the job holds neither.
  if (state.sheets >= 0) return state.sheets;
  if (const auto* ctrl = dynamic_cast<const CUSBPrinterCtrl4k*>(job.ctrl4k.get())) return ctrl->GetPrintedCount();
  if (const auto* ctrl = dynamic_cast<const CUSBPrinterCtrl*>(job.legacyCtrl.get())) return ctrl->count;
  return 0;
}

}  // namespace

void RunLegacyJob(CPrintData& job, const LegacyTrace& trace, LegacyJobBody body, LegacyJobCleanup cleanup) {
  LegacyJobState state;
  const int32_t result = body(job, state, trace);
  if (cleanup != nullptr) cleanup(job, state, result);
  // Sheets are counted before the controllers are reset below, since the count comes from them.
  const int32_t printed = PrintedSheets(job, state);
  // The callback reports the job's slot and number: both are read before the job is freed.
  const QXDIDinfo idInfo = job.idInfo;
  const int32_t nJid = job.jobNo;
  const PrintCompletionCallback callback = job.completionCallback;
  job.ctrl4k.reset();
  job.legacyCtrl.reset();
  // A printer job number is returned only when the job holds one (non-negative).
  if (state.printerJobNo >= 0) FreeJobNo(idInfo.usbNo, state.printerJobNo);
  DeleteJobInfo(idInfo.usbNo, job.jobSeqId);
  // From here the job is not touched; only the copies taken above are used.
  FreeJobThreadData(&job);
  if (callback != nullptr) {
    if (trace.thread() != nullptr) {
      WriteLog(kLogError,
               "%s << END << [usbNo:%d, printerID:%d, nJid:%d, dwErr:%d, isSentPrintCmd:%d, nprinted:%d]\r\n",
               trace.thread(), idInfo.usbNo, idInfo.printerID, nJid, result, state.printFlag, printed);
    }
    // The END line is written whenever there is a callback and a thread name, even when
    // MayCallJobCallback then stops the call.
    if (MayCallJobCallback()) callback(result, state.printFlag, idInfo.usbNo, nJid, printed);
  }
  EndJobThread();
}

void SetLegacyThreadStarter(LegacyThreadStarter starter) { g_starter.store(starter); }

plat::Handle StartLegacyThread(plat::ThreadProc proc, void* arg) {
  const LegacyThreadStarter starter = g_starter.load();
  // With no starter set, plat::BeginThread is used; neither path asks for a thread id.
  return starter != nullptr ? starter(proc, arg, nullptr) : plat::BeginThread(proc, arg, nullptr);
}

QX_PRINTCTL_END
