#include "link/second/wait_job_no_first.h"

#include "link/job_no_table.h"
#include "link/library_mutex_set.h"
#include "link/usb_no.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int32_t kNoJobNo = -1;

// The printer's two job-number slots, read under the table's mutex: the job ahead frees its number
// from another thread or process while this one waits. False when they cannot be read.
bool ReadJobNoSlots(int32_t usbNo, int32_t (&slots)[2]) {
  if (!IsUsbNo(usbNo)) return false;
  FreeEndedJobNos(usbNo);  // a job ahead whose process ended never moves on
  TableLock lock(kJobNoMutexId);
  if (!lock) return false;
  slots[0] = lock.section().JobNoTable[usbNo][0];
  slots[1] = lock.section().JobNoTable[usbNo][1];
  return true;
}

}  // namespace

bool WaitJobNoFirst(const QXDIDinfo* idInfo, const int32_t* jobNo) {
  if (idInfo == nullptr || jobNo == nullptr || *jobNo == kNoJobNo) return true;
  int32_t slots[2];
  if (!ReadJobNoSlots(idInfo->usbNo, slots) || slots[1] != *jobNo || slots[0] == kNoJobNo) return true;
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    // A read that fails is a slot that has not moved yet.
    if (ReadJobNoSlots(idInfo->usbNo, slots) && slots[0] == *jobNo) return true;
    if (plat::GetTickCount() - start > kJobNoFirstTimeout) return false;
    plat::Sleep(kJobNoFirstPollPeriod);
  }
}

QX_PRINTCTL_END
