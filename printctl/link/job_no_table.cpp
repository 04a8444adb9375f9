#include "link/job_no_table.h"

#include "link/library_mutex_set.h"
#include "link/qxddat_section.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int32_t kFree = -1;

bool CanAlloc(const int32_t (&slots)[2], bool shareable) {
  if (slots[0] != kFree && slots[1] != kFree) return false;
  return shareable || (slots[0] == kFree && slots[1] == kFree);
}

}  // namespace

bool isJobNoUsed(int32_t usbNo, int32_t which) {
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr) return true;
  const int32_t* slots = section->JobNoTable[usbNo];
  switch (which) {
    case 1:
      return slots[0] != kFree;
    case 2:
      return slots[1] != kFree;
    case JOBNO_ALL:
      return slots[0] != kFree && slots[1] != kFree;
    default:
      return true;
  }
}

bool AllocJobNo(int32_t usbNo, int32_t& jobNo, bool shareable) {
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr || !CanAlloc(section->JobNoTable[usbNo], shareable)) return false;
  TableLock lock(kJobNoMutexId);
  if (!lock) return false;
  int32_t(&slots)[2] = lock.section().JobNoTable[usbNo];
  if (!CanAlloc(slots, shareable)) return false;
  if (!shareable) {
    slots[0] = 0;
    jobNo = 0;
    return true;
  }
  if (slots[0] == kFree && slots[1] == kFree) {
    slots[1] = 0;
  } else if (slots[0] == kFree) {
    slots[0] = slots[1];
    slots[1] = slots[0] + 1;
  } else {
    slots[1] = slots[0] + 1;
  }
  jobNo = slots[1];
  return true;
}

bool FreeJobNo(int32_t usbNo, int32_t jobNo) {
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr) return false;
  const int32_t* current = section->JobNoTable[usbNo];
  if (current[0] != jobNo && current[1] != jobNo) return false;
  TableLock lock(kJobNoMutexId);
  if (!lock) return false;
  int32_t(&slots)[2] = lock.section().JobNoTable[usbNo];
  if (slots[0] == jobNo) {
    slots[0] = slots[1];
    slots[1] = kFree;
  } else if (slots[1] == jobNo) {
    slots[1] = kFree;
  }
  return true;
}

void ResetJobNos() {
  TableLock lock(kJobNoMutexId);
  if (!lock) return;
  for (auto& slots : lock.section().JobNoTable) slots[0] = slots[1] = kFree;
}

QX_PRINTCTL_END
