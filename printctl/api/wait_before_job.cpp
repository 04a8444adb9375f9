/*
 * Polls the JobInfo table every kBeforeJobPollPeriod ms until the job ahead reaches the status
 * asked for or the time-out passes.
 */
#include "api/wait_before_job.h"

#include "link/job_info_table.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

bool WaitBeforeJob(const QXDIDinfo* idInfo, const int32_t* jobNo, const int32_t* minimumStatus,
                   const uint32_t* timeOut) {
  if (idInfo == nullptr || jobNo == nullptr || minimumStatus == nullptr || timeOut == nullptr) return false;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    int32_t status = 0;
    GetBeforeJobInfoStatus(status, idInfo->usbNo, *jobNo);
    if (status >= *minimumStatus) return true;
    // Status is tested first, so a status that is ready on the last poll still wins.
    if (plat::GetTickCount() - start > *timeOut) return false;
    plat::Sleep(kBeforeJobPollPeriod);
  }
}

QX_PRINTCTL_END
