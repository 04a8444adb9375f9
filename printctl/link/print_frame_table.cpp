#include "link/print_frame_table.h"

#include <cstring>

#include "link/library_mutex_set.h"
#include "link/qxddat_section.h"
#include "link/section_holders.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr bool Rose(uint8_t before, uint8_t after, uint8_t bit) { return (after & bit) != 0 && (before & bit) == 0; }

uint64_t FrameKey(int32_t usbNo, int frame) { return HolderKey(HolderTable::PrintFrame, usbNo, frame); }

// A frame marked busy by a process that ended without clearing it would keep the printer's jobs out for
// ever: it counts as free.
int32_t FrameFlag(const int32_t* flags, int32_t usbNo, int frame) {
  return flags[frame] != 0 && IsSectionHolderAlive(FrameKey(usbNo, frame)) ? flags[frame] : 0;
}

}  // namespace

int32_t IsPrintFrameBusy(int32_t usbNo, int32_t which) {
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr) return 1;
  const int32_t* flags = section->PrintFrameTable[usbNo];
  switch (which) {
    case 1:
      return FrameFlag(flags, usbNo, 0);
    case 2:
      return FrameFlag(flags, usbNo, 1);
    case kPrintFrameBoth:
      return (FrameFlag(flags, usbNo, 0) != 0 && FrameFlag(flags, usbNo, 1) != 0) ? 1 : 0;
    default:
      return 0;
  }
}

int32_t GetPrintFrameKind(uint8_t before, uint8_t after) {
  if (!Rose(before, after, 0x80)) return 2;
  return Rose(before, after, 0x40) ? kPrintFrameBoth : 1;
}

bool SetPrintFrameBusy(int32_t usbNo, int32_t which, int32_t value) {
  if (!IsUsbNo(usbNo)) return false;
  TableLock lock(kPrintFrameMutexId);
  if (!lock) return false;
  int32_t* flags = lock.section().PrintFrameTable[usbNo];
  for (int frame = 0; frame < 2; ++frame) {
    if (which != frame + 1 && which != kPrintFrameBoth) continue;
    // The holder before a flag is set, and let go only once it is cleared, both under the lock.
    if (value != 0) HoldJobEntry(FrameKey(usbNo, frame));
    flags[frame] = value;
    if (value == 0) ReleaseJobEntry(FrameKey(usbNo, frame));
  }
  return true;
}

void ResetPrintFrames() {
  TableLock lock(kPrintFrameMutexId);
  if (!lock) return;
  std::memset(lock.section().PrintFrameTable, 0, sizeof lock.section().PrintFrameTable);
}

QX_PRINTCTL_END
