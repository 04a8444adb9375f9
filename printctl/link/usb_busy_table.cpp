#include "link/usb_busy_table.h"

#include "link/library_mutex_set.h"

QX_PRINTCTL_BEGIN

void InitUsbBusyRecord(UsbBusyRecord& record) { record = UsbBusyRecord{}; }

void ResetUsbBusyTable() {
  TableLock lock(kUsbBusyMutexId);
  if (!lock) return;
  for (UsbBusyRecord& record : lock.section().UsbBusyTable) InitUsbBusyRecord(record);
}

QX_PRINTCTL_END
