// Models from the USB ids of a hardware-ID text, over the build's UsbPrinterIDTable.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "link/model_tables.h"

QX_PRINTCTL_BEGIN

bool GetVidPidFromDeviceId(const char* hardwareId, uint16_t* vidPid) {
  if (hardwareId == nullptr || hardwareId[0] == '\0' || vidPid == nullptr) return false;
  char upper[256];
  // At most 255 characters are copied and upper-cased, so a longer text is cut and lowercase ids
  // still match the pattern.
  size_t n = strnlen(hardwareId, sizeof upper - 1);
  for (size_t i = 0; i < n; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(hardwareId[i])));
  upper[n] = '\0';
  const char* usb = std::strstr(upper, "USB\\");
  if (usb == nullptr) return false;
  unsigned int vid = 0, pid = 0;
  // Both ids must parse as hex, up to four digits each. For example, USB\VID_1234&PID_5678 gives
  // 0x1234 and 0x5678.
  if (std::sscanf(usb, "USB\\VID_%04X&PID_%04X", &vid, &pid) != 2) return false;
  vidPid[0] = static_cast<uint16_t>(vid);
  vidPid[1] = static_cast<uint16_t>(pid);
  return true;
}

int16_t GetPrinterIDFromDeviceId(const char* hardwareId) {
  uint16_t ids[2];
  if (!GetVidPidFromDeviceId(hardwareId, ids)) return -1;
  // The first row matching both ids wins.
  for (const UsbPrinterIDRow& row : UsbPrinterIDTable)
    if (row.vendorId == ids[0] && row.productId == ids[1]) return static_cast<int16_t>(row.printerID);
  return -1;
}

bool IsSupportedDeviceId(const char* hardwareId) { return GetPrinterIDFromDeviceId(hardwareId) != -1; }

int32_t GetSupportedUsbIds(uint32_t* list) {
  // The list must have room for every table row. Null gives only the count. Each entry is the
  // vendor in the high 16 bits and the product in the low 16 bits.
  if (list != nullptr) {
    for (const UsbPrinterIDRow& row : UsbPrinterIDTable) *list++ = uint32_t{row.vendorId} << 16 | row.productId;
  }
  return static_cast<int32_t>(UsbPrinterIDTable.size());
}

QX_PRINTCTL_END
