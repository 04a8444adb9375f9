// The wait that follows a 4k-series print after its print-out until the print has ended. It reopens
// the printer for each poll, so that other callers can reach it in between.
#include <cstring>

#include "link/qxddat_section.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "link/usb_devices.h"
#include "link/usb_no.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

// A wait with no drop in the remaining sheets for this many ticks ends with Error_Something; each
// drop restarts the count.
constexpr uint32_t kProgressTimeout = 180000;
constexpr uint32_t kPrintEndPollPause = 100;
constexpr const char* kInterfaceName = "USB";

// Bits of the status block's byte 16: the two memory frames and a pending job.
constexpr uint8_t kFrame1 = 0x80;
constexpr uint8_t kFrame2 = 0x40;
constexpr uint8_t kFramesMask = kFrame1 | kFrame2;
constexpr uint8_t kJobPending = 0x01;
constexpr uint8_t kSeries8PrintEnded = 0x77;

// Slot 1 of the printer's shared job numbers: the job the printer is working on.
int32_t CurrentJobNo(int16_t printerIndex) {
  QXDDAT* section = GetQxddat();
  if (section == nullptr || !IsUsbNo(printerIndex)) return -1;
  return section->JobNoTable[printerIndex][0];
}

// Codes that keep the wait polling; any other ends it with false and leaves the code in
// m_lastError.
bool StatusLetsPrintGoOn(int32_t code) {
  return code == Error_NoError || code == CUSBPrinterCtrl4k::kStatusPrinting ||
         code == CUSBPrinterCtrl4k::kStatusWarning;
}

}  // namespace

int32_t CUSBPrinterCtrl4k::GetPrintedCount() const {
  const int32_t printed = totalSheets - remainingSheets;
  // E.g. 3 total and 1 remaining gives 2; a negative remainder or one above the total gives 0.
  return printed < 0 || printed > totalSheets ? 0 : printed;
}

// E.g. before 0x00 and after 0x80 mean the job took frame 1: flags 0xC0 say not yet, and 0x40 says
// released. Frame 1 is tested first when both were newly taken.
bool CUSBPrinterCtrl4k::IsFrameReleased(uint16_t before, uint16_t after, uint8_t flags) {
  const uint8_t frames = flags & kFramesMask;
  if (frames == 0) return true;
  if (frames == kFramesMask) return false;
  // The job's frame is the one that was taken by its data transfer.
  if ((before & kFrame1) == 0 && (after & kFrame1) != 0) return (frames & kFrame1) == 0;
  if ((before & kFrame2) == 0 && (after & kFrame2) != 0) return (frames & kFrame2) == 0;
  // No frame was newly taken but one is still held, so it cannot be told apart from another job's.
  return false;
}

bool CUSBPrinterCtrl4k::WaitforPrintEndA(uint16_t before, uint16_t after) {
  plat::Sleep(kWaitStartPause);
  char devicePath[kDevicePathSize];
  GetDevicePath(devicePath);
  const int16_t printerIndex = m_printerIndex;
  int32_t lastReported = remainingSheets;
  bool jobSeen = false;
  bool printingSeen = false;
  uint32_t progressStart = plat::GetTickCount();
  for (;;) {
    if (!WaitAndOpenBulk(devicePath, kReopenPeriod, kReopenTimeout)) return false;
    uint8_t block[kInfoBlockSize];
    const bool read = ReadInfo(block, kStatusBlock, kStatusWait);
    CloseBulk();
    if (!read) return false;

    const uint8_t flags = block[16];
    // jobSeen stays true once set, so a later pending flag does not hide the job again.
    if ((flags & kJobPending) == 0 || jobId == CurrentJobNo(printerIndex)) jobSeen = true;
    // Printing counts only once the job is seen, so sheets of an earlier job leave remainingSheets
    // alone.
    if (jobSeen && IsPrintingStage(static_cast<char>(block[6]))) printingSeen = true;
    if (printingSeen) {
      // Remaining sheets are big-endian in bytes 8 and 9; only a drop restarts the progress bound.
      const int32_t sheets = (block[8] << 8) | block[9];
      if (sheets < remainingSheets) {
        remainingSheets = sheets;
        progressStart = plat::GetTickCount();
      }
    }

    // The end is tested before the status is converted, so a freed frame ends the wait
    // successfully even if the block carries an error.
    const bool ended = IsSeries8() ? flags == kSeries8PrintEnded : IsFrameReleased(before, after, flags);
    if (ended) {
      remainingSheets = 0;
      return true;
    }
    m_lastError = ConvertStatus(block, nullptr);
    if (!StatusLetsPrintGoOn(m_lastError)) return false;

    // Reports each drop, but not the one to zero sheets.
    if (remainingSheets < lastReported) {
      lastReported = remainingSheets;
      if (remainingSheets > 0 && progressCallback != nullptr) {
        progressCallback(0, 0, printerIndex, userData, GetPrintedCount());
      }
    }
    // Unsigned subtraction keeps the difference right across a tick-counter wrap.
    if (plat::GetTickCount() - progressStart > kProgressTimeout) {
      m_lastError = Error_Something;
      return false;
    }
    plat::Sleep(kPrintEndPollPause);
  }
}

bool CUSBPrinterCtrl4k::OpenBulkAt(int16_t printerIndex, const char* devicePath) {
  m_printerIndex = printerIndex;
  // An empty path makes OpenBulk take the path of this slot; the compare then checks that the slot
  // still holds the expected printer.
  m_devicePath[0] = '\0';  // taken again from the shared path table
  if (!OpenBulk(kInterfaceName)) return false;
  if (std::strcmp(m_devicePath, devicePath) == 0) return true;
  CloseBulk();
  m_lastError = Error_DeviceNotFound;
  return false;
}

// Tries every slot but its own for the path. It restores the own index on failure, and reports
// busy if any slot was busy or the device count changed during the scan.
bool CUSBPrinterCtrl4k::OpenBulkElsewhere(int16_t ownIndex, const char* devicePath) {
  const int32_t devices = GetUsbDeviceCount();
  bool anyBusy = false;
  for (int32_t index = 0; index < devices; ++index) {
    if (index == ownIndex) continue;
    if (OpenBulkAt(static_cast<int16_t>(index), devicePath)) return true;
    if (m_lastError == kErrorPortBusy) anyBusy = true;
  }
  m_printerIndex = ownIndex;
  if (anyBusy || devices != GetUsbDeviceCount()) m_lastError = kErrorPortBusy;
  return false;
}

QX_PRINTCTL_END
