// The second build's identification: the model from the printer's device-ID text, read over the
// control channel with Qorvist's device I/O control 0.
#include <cstring>

#include "link/second/device_id_scan.h"
#include "link/usb_printer.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "platform/clock.h"
#include "qorvane.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr int32_t kReadDeviceIdCode = 0;
constexpr uint32_t kControlRetryPeriod = 100;

}  // namespace

bool CUSBPrinterCtrlBaseMtx::OpenControl(const char* interfaceName) {
  HandleList control;
  control.Add(kControlSlot);
  return Open(control, interfaceName);
}

bool CUSBPrinterCtrlBaseMtx::OpenControl(const char* interfaceName, uint32_t timeOut) {
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    if (OpenControl(interfaceName)) return true;
    if (!IsOpenWorthRetrying()) return false;
    if (plat::GetTickCount() - start > timeOut) {
      m_lastError = kErrorOpenTimeout;
      return false;
    }
    plat::Sleep(kControlRetryPeriod);
  }
}

bool CUSBPrinterCtrlBaseMtx::ReadDeviceId(uint8_t* buffer, uint32_t size, uint32_t* count) {
  if (count != nullptr) *count = 0;
  if (m_hControl == plat::kInvalidHandle || buffer == nullptr || size < kDeviceIdSize) {
    m_lastError = Error_Something;
    return false;
  }
  uint8_t reply[kDeviceIdSize] = {};
  uint32_t returned = 0;
  if (!UsbDeviceIoControl(m_hControl, kReadDeviceIdCode, nullptr, 0, reply, kDeviceIdSize, &returned) ||
      returned == 0) {
    m_lastError = Error_Busy;
    return false;
  }
  std::memcpy(buffer, reply, kDeviceIdSize);
  // A count beyond the buffer would let the scan read past it.
  if (count != nullptr) *count = ClampDeviceIdCount(returned);
  return true;
}

bool CUSBPrinterCtrlBaseMtx::CheckDeviceIdText(const char* text) {
  if (text == nullptr || text[0] == '\0') return true;
  uint8_t deviceId[kDeviceIdSize];
  uint32_t count = 0;
  if (!ReadDeviceId(deviceId, sizeof deviceId, &count)) return false;
  if (ContainsDeviceIdText(deviceId, count, text)) return true;
  m_lastError = Error_DeviceNotFound;
  return false;
}

bool CUSBPrinterCtrlBaseMtx::FindPrinterModel(int16_t& id) {
  uint8_t deviceId[kDeviceIdSize];
  uint32_t count = 0;
  if (!ReadDeviceId(deviceId, sizeof deviceId, &count)) return false;
  id = FindModelInDeviceId(deviceId, count);
  return true;
}

// The record is not looked at: the device must be the command set's model, whatever it is asked to be.
bool CUSBPrinter::CheckIdInfo(CUSBPrinterCtrlBaseMtx* link, const QXDIDinfo* /*record*/) {
  if (link == nullptr) {
    m_lastError = Error_Something;
    return false;
  }
  if (link->CheckDeviceIdText(m_deviceIdText.c_str())) return true;
  m_lastError = link->GetLastError();
  return false;
}

QX_PRINTCTL_END
