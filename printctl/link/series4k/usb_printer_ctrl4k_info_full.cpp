// The full build's information operations of the 4k series besides the shared ones: the counter
// shown in access mode 2 and the printer number a host gives the printer.
#include <cstring>

#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint8_t kPrinterNumberIndex = 16;
constexpr uint16_t kPrinterNumberSize = 10;

}  // namespace

bool CUSBPrinterCtrl4k::GetTotalPrintCount(int32_t* count) {
  if (count == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  *count = 0;
  if (!NeedsBothPipes()) return false;
  uint8_t block[kInfoBlockSize];
  // The counter shows in the '#' block only in access mode 2.
  const bool ok = SetAccessMode(2) && ReadInfo(block, kCounterBlock, GetInfoWaitTime(printerID));
  if (ok) *count = DecodeBcdCounter(block + 3);
  const bool normal = SetAccessMode(0);
  return ok && normal;
}

bool CUSBPrinterCtrl4k::SetPrinterNumber(const QX4PrinterNumber* number) {
  if (number == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  if (!NeedsOutPipe()) return false;
  uint8_t command[6 + kPrinterNumberSize] = {kEsc, 'E', 'S', 0x90, 0x00, kPrinterNumberSize};
  std::memcpy(command + 6, number->number, kPrinterNumberSize);
  return Write(command, sizeof(command)) == sizeof(command);
}

bool CUSBPrinterCtrl4k::GetPrinterNumber(QX4PrinterNumber* number) {
  if (number == nullptr) {
    m_lastError = kErrorNullPointer4k;
    return false;
  }
  std::memset(number->number, 0xFF, sizeof(number->number));
  if (!NeedsBothPipes()) return false;
  return ReadData(reinterpret_cast<uint8_t*>(number->number), kPrinterNumberIndex, kPrinterNumberSize);
}

QX_PRINTCTL_END
