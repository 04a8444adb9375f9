#include "link/second/job_info_two_slots.h"

#include <algorithm>

#include "link/job_info_table.h"
#include "link/library_mutex_set.h"
#include "link/qxddat_section.h"
#include "link/section_holders.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

bool SlotTaken(const JobInfo& info) { return info.jobNo != -1; }

// The refusals of a two-slot registration; made before the wait and again under the lock.
bool CanRegisterTwoSlot(const JobInfo (&slots)[kJobInfoSlots], int32_t usedFrameNum) {
  // The first export's two-frame job waits in the third slot with the first's number + 1: a job put
  // in the second would share that number and go ahead of it.
  if (SlotTaken(slots[1]) || SlotTaken(slots[2])) return false;
  if (SlotTaken(slots[0]) && (usedFrameNum >= 2 || slots[0].usedFrameNum >= 2)) return false;
  return true;
}

}  // namespace

int32_t GetJobNo(int32_t usbNo, int32_t which) {
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr || (which != 1 && which != 2)) return -1;
  return section->JobNoTable[usbNo][which - 1];
}

bool RegistJobInfo2(const QXDIDinfo& idInfo, int32_t& jobNo, int32_t usedFrameNum) {
  const int32_t usbNo = idInfo.usbNo;
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr) return false;
  JobInfo seen[kJobInfoSlots];
  std::copy(std::begin(section->JobInfoTable[usbNo]), std::end(section->JobInfoTable[usbNo]), seen);
  RemoveEndedJobs(usbNo, seen);  // a job whose process ended refuses nobody
  if (!CanRegisterTwoSlot(seen, usedFrameNum)) return false;
  TableLock lock(kJobInfoMutexId);
  if (!lock) return false;
  JobInfo (&slots)[kJobInfoSlots] = lock.section().JobInfoTable[usbNo];
  RemoveEndedJobs(usbNo, slots);
  if (!CanRegisterTwoSlot(slots, usedFrameNum)) return false;
  const int32_t number = SlotTaken(slots[0]) ? slots[0].jobNo + 1 : 0;
  HoldJobEntry(HolderKey(HolderTable::JobInfo, usbNo, number));
  slots[SlotTaken(slots[0]) ? 1 : 0] = JobInfo{number, 1, usedFrameNum};
  jobNo = number;
  return true;
}

QX_PRINTCTL_END
