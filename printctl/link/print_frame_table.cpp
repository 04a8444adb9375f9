#include "link/print_frame_table.h"

#include <cstring>

#include "link/library_mutex_set.h"
#include "link/qxddat_section.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr bool Rose(uint8_t before, uint8_t after, uint8_t bit) { return (after & bit) != 0 && (before & bit) == 0; }

}  // namespace

int32_t IsPrintFrameBusy(int32_t usbNo, int32_t which) {
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr) return 1;
  const int32_t* flags = section->PrintFrameTable[usbNo];
  switch (which) {
    case 1:
      return flags[0];
    case 2:
      return flags[1];
    case kPrintFrameBoth:
      return (flags[0] != 0 && flags[1] != 0) ? 1 : 0;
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
  if (which == 1 || which == kPrintFrameBoth) flags[0] = value;
  if (which == 2 || which == kPrintFrameBoth) flags[1] = value;
  return true;
}

void ResetPrintFrames() {
  TableLock lock(kPrintFrameMutexId);
  if (!lock) return;
  std::memset(lock.section().PrintFrameTable, 0, sizeof lock.section().PrintFrameTable);
}

QX_PRINTCTL_END
