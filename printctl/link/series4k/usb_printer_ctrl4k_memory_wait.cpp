// The full build's wait after a 4k-series print-out until the job's print frame in the printer's
// memory is free again, and the print-out that waits so. It reopens the printer for each poll, so
// that other callers can reach it in between.
#include "link/qxddat_section.h"
#include "link/series4k/usb_printer_ctrl4k.h"
#include "platform/clock.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kFramePollPause = 500;

}  // namespace

bool CUSBPrinterCtrl4k::PrintOutAndWait(uint16_t before, int16_t id) {
  uint16_t after = 0;
  if (!GetMemoryStatusData(&after) || !PrintOut_4k(id)) return false;
  printedOut = 1;
  return WaitForMemory(before, after);
}

bool CUSBPrinterCtrl4k::WaitForMemory(uint16_t before, uint16_t after) {
  plat::Sleep(kWaitStartPause);
  char devicePath[kDevicePathSize];
  GetDevicePath(devicePath);
  const int16_t ownIndex = m_printerIndex;
  ClosePort();
  uint32_t start = plat::GetTickCount();
  bool frameBusy = false;
  uint32_t frameBusySince = 0;
  for (;;) {
    const bool opened = OpenBulkAt(ownIndex, devicePath) ||
                        (m_lastError != kErrorPortBusy && OpenBulkElsewhere(ownIndex, devicePath));
    if (!opened) {
      if (plat::GetTickCount() - start > kReopenTimeout) {
        m_lastError = kErrorPortBusy;
        return false;
      }
      if (m_lastError != kErrorPortBusy) return false;
      plat::Sleep(kReopenPeriod);
      continue;
    }

    const int32_t code = ReadStatus(nullptr);
    if (code != Error_NoError && code != kStatusWarning) {
      CloseBulk();
      return false;
    }
    uint16_t flags = 0;
    if (!GetMemoryStatusData(&flags)) {
      CloseBulk();
      return false;
    }
    CloseBulk();
    if (IsFrameReleased(before, after, static_cast<uint8_t>(flags))) return true;

    // The clock restarts for the reopen, so a frame that is never freed needs a bound of its own.
    if (!frameBusy) {
      frameBusy = true;
      frameBusySince = plat::GetTickCount();
    }
    plat::Sleep(kFramePollPause);
    if (plat::GetTickCount() - frameBusySince > kReopenTimeout) {
      m_lastError = kErrorPortBusy;
      return false;
    }
    start = plat::GetTickCount();
  }
}

QX_PRINTCTL_END
