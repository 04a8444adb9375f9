/*
 * Waits until a job registered in a printer's second job-number slot reaches the first slot,
 * polling until a timeout. Returns true at once when there is nothing to wait for.
 */
#include "second/wait_job_no_first.h"

#include "clock.h"
#include "second/job_info_two_slots.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int32_t kNoJobNo = -1;

}  // namespace

bool WaitJobNoFirst(const QXDIDinfo* idInfo, const int32_t* jobNo) {
  if (idInfo == nullptr || jobNo == nullptr || *jobNo == kNoJobNo) return true;
  const int32_t usbNo = idInfo->usbNo;
  if (GetJobNo(usbNo, 2) != *jobNo || GetJobNo(usbNo, 1) == kNoJobNo) return true;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    if (GetJobNo(usbNo, 1) == *jobNo) return true;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
    if (plat::GetTickCount() - start > kJobNoFirstTimeout) return false;
    plat::Sleep(kJobNoFirstPollPeriod);
  }
}

QX_PRINTCTL_END
