#include "link/device_path_table.h"

#include <cstring>

#include "link/library_mutex_set.h"
#include "link/qxddat_section.h"
#include "link/usb_no.h"

QX_PRINTCTL_BEGIN

namespace {

// Stores at most 255 characters, always terminated.
void StoreText(char (&field)[kDevicePathSize], const char* text) {
  std::strncpy(field, text, kDevicePathSize - 1);
  field[kDevicePathSize - 1] = '\0';
}

void CopyOut(char* text, const char (DevicePathRecord::*field)[kDevicePathSize], int32_t usbNo) {
  if (text == nullptr) return;
  QXDDAT* section = GetQxddat();
  if (!IsUsbNo(usbNo) || section == nullptr) {
    text[0] = '\0';
    return;
  }
  std::memcpy(text, section->DevicePathTable[usbNo].*field, kDevicePathSize);
  text[kDevicePathSize - 1] = '\0';  // another process may be writing the record
}

}  // namespace

int32_t RegisterDevicePath(const char* devicePath, const char* hardwareId) {
  if (devicePath == nullptr) return -1;
  TableLock lock(kDevicePathMutexId);
  if (!lock) return -2;
  DevicePathRecord* table = lock.section().DevicePathTable;
  for (int32_t usbNo = 0; usbNo < kPrinterSlots; ++usbNo) {
    DevicePathRecord& record = table[usbNo];
    if (record.path[0] == '\0') {
      StoreText(record.path, devicePath);
      if (hardwareId != nullptr) StoreText(record.hardwareId, hardwareId);
      return usbNo;
    }
    // Only 255 characters are stored, so a longer path is known by them; comparing a 256th would
    // give a long path a new slot at every search.
    if (std::strncmp(record.path, devicePath, kDevicePathSize - 1) == 0) return usbNo;
  }
  return -1;
}

void GetDevicePath(char* text, int32_t usbNo) { CopyOut(text, &DevicePathRecord::path, usbNo); }

void GetDeviceHardwareId(char* text, int32_t usbNo) { CopyOut(text, &DevicePathRecord::hardwareId, usbNo); }

void ResetDevicePaths() {
  TableLock lock(kDevicePathMutexId);
  if (!lock) return;
  std::memset(lock.section().DevicePathTable, 0, sizeof lock.section().DevicePathTable);
}

QX_PRINTCTL_END
