#include "link/job_no_table.h"

#include <atomic>

#include "link/library_mutex_set.h"
#include "link/qxddat_section.h"
#include "link/section_holders.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int32_t kFree = -1;

// A printer's two slots, each read and written atomically: the tests before the lock and the getters
// read them without it.
class JobNoSlotPair {
 public:
  explicit JobNoSlotPair(int32_t (&slots)[2]) : slots_(slots) {}
  int32_t operator[](int i) const { return std::atomic_ref<int32_t>(slots_[i]).load(); }
  void Set(int i, int32_t value) const { std::atomic_ref<int32_t>(slots_[i]).store(value); }

 private:
  int32_t (&slots_)[2];
};

bool CanAlloc(int32_t first, int32_t second, bool shareable) {
  if (first != kFree && second != kFree) return false;
  return shareable || (first == kFree && second == kFree);
}

bool CanAlloc(JobNoSlotPair slots, bool shareable) { return CanAlloc(slots[0], slots[1], shareable); }

// The test before the lock. Read without it, the two slots can be met at two moments, while a number
// moves from the second slot to the first and another is given: two numbers that were never there
// together. Only a pair read twice alike fails the call before the lock.
bool MayAlloc(JobNoSlotPair slots, bool shareable) {
  const int32_t first = slots[0], second = slots[1];
  if (CanAlloc(first, second, shareable)) return true;
  return !(slots[0] == first && slots[1] == second);
}

uint64_t JobNoKey(int32_t usbNo, int32_t jobNo) { return HolderKey(HolderTable::JobNo, usbNo, jobNo); }

void RemoveJobNo(JobNoSlotPair slots, int32_t jobNo) {
  if (slots[0] == jobNo) {
    slots.Set(0, slots[1]);
    slots.Set(1, kFree);
  } else if (slots[1] == jobNo) {
    slots.Set(1, kFree);
  }
}

bool HasEndedJobNo(JobNoSlotPair slots, int32_t usbNo) {
  for (int i = 0; i < 2; ++i) {
    const int32_t jobNo = slots[i];
    if (jobNo != kFree && !IsSectionHolderAlive(JobNoKey(usbNo, jobNo))) return true;
  }
  return false;
}

// A number whose process ended without freeing it would keep the printer's jobs out for ever.
void RemoveEndedJobNos(JobNoSlotPair slots, int32_t usbNo) {
  for (int i = 1; i >= 0; --i) {
    if (slots[i] != kFree && !IsSectionHolderAlive(JobNoKey(usbNo, slots[i]))) RemoveJobNo(slots, slots[i]);
  }
}

// Looked at without the lock first, as the getters read the table, so that the common case takes none.
void DropEndedJobNos(QXDDAT& section, int32_t usbNo) {
  if (!HasEndedJobNo(JobNoSlotPair(section.JobNoTable[usbNo]), usbNo)) return;
  TableLock lock(kJobNoMutexId);
  if (lock) RemoveEndedJobNos(JobNoSlotPair(lock.section().JobNoTable[usbNo]), usbNo);
}

}  // namespace

bool isJobNoUsed(int32_t usbNo, int32_t which) {
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr) return true;
  DropEndedJobNos(*section, usbNo);
  const JobNoSlotPair slots(section->JobNoTable[usbNo]);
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
  if (!IsUsbNo(usbNo) || section == nullptr) return false;
  DropEndedJobNos(*section, usbNo);
  if (!MayAlloc(JobNoSlotPair(section->JobNoTable[usbNo]), shareable)) return false;
  TableLock lock(kJobNoMutexId);
  if (!lock) return false;
  const JobNoSlotPair slots(lock.section().JobNoTable[usbNo]);
  RemoveEndedJobNos(slots, usbNo);
  if (!CanAlloc(slots, shareable)) return false;
  // The holder first, so that no process sees the number without a living holder.
  if (!shareable) {
    HoldJobEntry(JobNoKey(usbNo, 0));
    slots.Set(0, 0);
    jobNo = 0;
    return true;
  }
  int32_t number;
  if (slots[0] == kFree && slots[1] == kFree) {
    number = 0;
  } else if (slots[0] == kFree) {
    number = slots[1] + 1;
  } else {
    number = slots[0] + 1;
  }
  HoldJobEntry(JobNoKey(usbNo, number));
  if (slots[0] == kFree && slots[1] != kFree) slots.Set(0, slots[1]);
  slots.Set(1, number);
  jobNo = number;
  return true;
}

bool FreeJobNo(int32_t usbNo, int32_t jobNo) {
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr) return false;
  // Tested under the lock only: a read without it can meet a number moving from slot 2 into slot 1 and
  // miss it, and the number would stay taken.
  TableLock lock(kJobNoMutexId);
  if (!lock) return false;
  const JobNoSlotPair slots(lock.section().JobNoTable[usbNo]);
  const bool present = slots[0] == jobNo || slots[1] == jobNo;
  if (present) RemoveJobNo(slots, jobNo);
  // Under the lock, as the number may be given again at once; a number absent was forgotten in a reset.
  ReleaseJobEntry(JobNoKey(usbNo, jobNo));
  return present;
}

void FreeEndedJobNos(int32_t usbNo) {
  if (!IsUsbNo(usbNo)) return;
  TableLock lock(kJobNoMutexId);
  if (lock) RemoveEndedJobNos(JobNoSlotPair(lock.section().JobNoTable[usbNo]), usbNo);
}

void ResetJobNos() {
  TableLock lock(kJobNoMutexId);
  if (!lock) return;
  for (auto& table : lock.section().JobNoTable) {
    const JobNoSlotPair slots(table);
    slots.Set(0, kFree);
    slots.Set(1, kFree);
  }
}

QX_PRINTCTL_END
