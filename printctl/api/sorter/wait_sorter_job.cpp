/*
 * Polls the state of a job at the sorter, reopening the sorter's port for each poll, until the
 * sorter reports it finished, reports an error, loses the job, or shows no progress for
 * kSorterJobStallTimeout. Errors on sheets 1 and 2 send the loop to read the printer's own status,
 * so the caller gets the printer's fault in place of a generic failure. The JobInfo status is
 * raised to sorting once, when the job first leaves waiting.
 */
#include "api/sorter/wait_sorter_job.h"

#include "api/library_globals.h"
#include "api/sorter/sorter_job.h"
#include "link/job_info_table.h"
#include "link/log_writer.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint8_t kStateAbsent = 0;
constexpr uint8_t kStateWaiting = 1;
constexpr uint8_t kStateFinished = 15;
constexpr uint8_t kStateError = 238;

// States 2 to 4 all count as the sorter working on the job.
bool IsWorking(uint8_t state) { return state >= 2 && state <= 4; }

// The printer's own error behind a sheet the sorter did not get, in place of `error`.
int32_t CheckPrinter(CUSBPrinterCtrl4k& printer, int32_t error) {
  if (!printer.OpenPort(g_interfaceName.load(), kSorterJobOpenTimeout)) return printer.GetLastError();
  int32_t state = 0;
  const int32_t status = printer.ReadStatus(&state);
  // A warning status keeps the error passed in; only a real printer error replaces it.
  if (status != Error_NoError && status != CUSBPrinterCtrl4k::kStatusWarning) error = status;
  printer.ClosePort();
  return error;
}

}  // namespace

int32_t WaitSorterJob(CPrintData& job, int32_t* tag) {
  CUSBSorterCtrl* sorter = LinkedSorterCtrl(job);
  auto* printer = dynamic_cast<CUSBPrinterCtrl4k*>(job.ctrl4k.get());
  if (sorter == nullptr || printer == nullptr) return Error_Something;
  // Starting at waiting makes the first working poll set the JobInfo status to sorting.
  uint8_t previous = kStateWaiting;
  // A first poll that still shows waiting with tag 0 matches this entry, so the stall timer runs
  // from the start tick.
  PSSorterJobStatus seen{0, 0, kStateWaiting, 0};
  uint32_t lastProgress = plat::GetTickCount();
  for (;;) {
    if (!sorter->OpenPort(g_interfaceName.load(), kSorterJobOpenTimeout)) return sorter->GetLastError();
    PSSorterJobStatus entry{};
    int32_t error = Error_NoError;
    bool finished = false;
    bool checkPrinter = false;
    if (!sorter->GetJobStatus(job.jobNo, &entry, 1)) {
      error = sorter->GetLastError();
    } else {
      if (tag != nullptr) *tag = entry.tag;
      if (entry.state == kStateAbsent) {
        error = Error_Something;
      } else if (IsWorking(entry.state)) {
        if (previous == kStateWaiting) SetJobInfoStatus(kJobInfoSorting, job.idInfo.usbNo, job.jobSeqId);
      } else if (entry.state == kStateFinished) {
        sorter->EndJob(job.jobNo);
        finished = true;
      } else if (entry.state == kStateError) {
        if (entry.detail == 1 || entry.detail == 2) {
          error = Error_Something;
          checkPrinter = true;
        } else {
          CUSBSorterCtrl::JobStateToErrorCode(entry.detail, &error);
        }
      }
      previous = entry.state;
    }
    // Closed before CheckPrinter opens the printer, so only one port is held at a time.
    sorter->ClosePort();
    if (checkPrinter) error = CheckPrinter(*printer, error);
    if (finished) return Error_NoError;

    // Without this bound a sorter that never moves on would hold the job's thread, and every later
    // job of the printer behind it, for good.
    const uint32_t now = plat::GetTickCount();
    if (entry.state != seen.state || entry.tag != seen.tag) {
      seen = entry;
      lastProgress = now;
    } else if (error == Error_NoError && now - lastProgress >= kSorterJobStallTimeout) {
      WriteLog(kLogTrace, "WaitSorterJob Error : GetJobStatus Timeout [jobNo:%d, state:%d, tag:%d]\r\n", job.jobNo,
               static_cast<int32_t>(entry.state), static_cast<int32_t>(entry.tag));
      return Error_Printing_Busy;
    }
    plat::Sleep(kSorterJobPollPeriod);
    // An error returns only after the poll sleep.
    if (error != Error_NoError) return error;
  }
}

QX_PRINTCTL_END
