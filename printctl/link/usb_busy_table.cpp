/*
 * Zeroes the control and pipe busy flags of every printer record in the shared section, under the
 * busy-table mutex. If the lock fails, nothing changes.
 */
#include "link/usb_busy_table.h"

#include "link/library_mutex_set.h"

QX_PRINTCTL_BEGIN

void InitUsbBusyRecord(UsbBusyRecord& record) {
  BusyFlagOf(record.control).store(0);
  for (int32_t& flag : record.pipe) BusyFlagOf(flag).store(0);
}

void ResetUsbBusyTable() {
  TableLock lock(kUsbBusyMutexId);
  if (!lock) return;
  for (UsbBusyRecord& record : lock.section().UsbBusyTable) InitUsbBusyRecord(record);
}

QX_PRINTCTL_END
