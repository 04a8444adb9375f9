/*
 * Opens, counts and drives the printer's USB bulk pipes through one of two drivers, trying the
 * Qormant import table first and then the Qorvane calls. Open records which driver succeeded. Both
 * paths end in TakePipes, which keeps the pair only when both handles are valid and otherwise
 * closes whatever did open. Write and Read use the held handles: each returns the byte count and
 * sets kErrorBusy on a failed or short transfer. ClosePort, also run by the destructor, closes the
 * bulk handles and the control handle.
 */
#include "tool/usb_printer_ctrl.h"

#include <cstring>

#include "qorvane.h"
#include "tool/bounded_read.h"
#include "tool/link_errors.h"
#include "tool/vid_pid.h"

namespace qx::tool {

namespace {

// Resets the handle to invalid, so a second call closes nothing.
void CloseIfOpen(plat::Handle& h) {
  if (h != plat::kInvalidHandle) plat::CloseHandle(h);
  h = plat::kInvalidHandle;
}

}  // namespace

CUSBPrinterCtrl::CUSBPrinterCtrl(CImportApi_Qormant& qormant) : m_qormant(qormant) {}

CUSBPrinterCtrl::~CUSBPrinterCtrl() { ClosePort(); }

// If a device is already open, both paths fail, since each refuses when either handle is open.
bool CUSBPrinterCtrl::Open() {
  if (OpenViaQormant()) {
    m_backEnd = kBackEndQormant;
    return true;
  }
  if (OpenViaQorvane()) {
    m_backEnd = kBackEndQorvane;
    return true;
  }
  return false;
}

bool CUSBPrinterCtrl::ChooseQormantDevice() {
  // A missing SetVenderID entry or a zero result counts as no device; SetProductID is optional,
  // and its result is ignored.
  if (m_qormant.SetVenderID == nullptr || m_qormant.SetVenderID(m_vendorId) == 0) return false;
  if (m_qormant.SetProductID != nullptr) m_qormant.SetProductID(&m_productId, 1);
  return true;
}

// Keeps only a complete pair: for example, a valid write handle with an invalid read handle closes
// the write handle and sets kErrorDeviceNotFound.
bool CUSBPrinterCtrl::TakePipes(plat::Handle write, plat::Handle read) {
  if (write != plat::kInvalidHandle && read != plat::kInvalidHandle) {
    m_hWrite = write;
    m_hRead = read;
    m_lastError = kErrorNone;
    return true;
  }
  CloseIfOpen(write);
  CloseIfOpen(read);
  m_lastError = kErrorDeviceNotFound;
  return false;
}

bool CUSBPrinterCtrl::OpenViaQormant() {
  if (IsBulkHandleOpen(0) || IsBulkHandleOpen(1) || !ChooseQormantDevice()) {
    m_lastError = kErrorSomething;
    return false;
  }
  // A missing UsbOpenBulk entry yields invalid handles, which TakePipes turns into
  // kErrorDeviceNotFound.
  auto openBulk = [this](const char* pipe) {
    return m_qormant.UsbOpenBulk != nullptr ? m_qormant.UsbOpenBulk(pipe, 0) : plat::kInvalidHandle;
  };
  // The pipe names differ by driver: PIPE00 and PIPE01 here, PIPE01 and PIPE02 in OpenViaQorvane.
  const plat::Handle write = openBulk("PIPE00");
  const plat::Handle read = openBulk("PIPE01");
  return TakePipes(write, read);
}

bool CUSBPrinterCtrl::OpenViaQorvane() {
  if (IsBulkHandleOpen(0) || IsBulkHandleOpen(1)) {
    m_lastError = kErrorSomething;
    return false;
  }
  // The path is looked up only while m_devicePath is empty; once a path is found, it is reused
  // without a new search.
  if (m_devicePath[0] == '\0') FindDevicePath(m_devicePath, m_vendorId, m_productId);
  // No matching device still goes through TakePipes, so the error becomes kErrorDeviceNotFound.
  if (m_devicePath[0] == '\0') return TakePipes(plat::kInvalidHandle, plat::kInvalidHandle);
  const plat::Handle write = UsbOpenBulk3("PIPE01", m_devicePath);
  const plat::Handle read = UsbOpenBulk3("PIPE02", m_devicePath);
  return TakePipes(write, read);
}

int32_t CUSBPrinterCtrl::GetPrinterCount() { return CountViaQormant() + CountViaQorvane(); }

int32_t CUSBPrinterCtrl::CountViaQormant() {
  if (!ChooseQormantDevice()) return 0;
  int32_t count = 0;
  // Counts devices by index from 0 and stops at the first index that lacks any of its three
  // handles, or at kMaxQormantDevices; every handle is closed again, so counting leaves nothing
  // open.
  for (int32_t i = 0; i < kMaxQormantDevices; ++i) {
    plat::Handle control = m_qormant.UsbOpenCont != nullptr ? m_qormant.UsbOpenCont(i, 0) : plat::kInvalidHandle;
    plat::Handle write = m_qormant.UsbOpenBulk != nullptr ? m_qormant.UsbOpenBulk("PIPE00", i) : plat::kInvalidHandle;
    plat::Handle read = m_qormant.UsbOpenBulk != nullptr ? m_qormant.UsbOpenBulk("PIPE01", i) : plat::kInvalidHandle;
    const bool complete =
        control != plat::kInvalidHandle && write != plat::kInvalidHandle && read != plat::kInvalidHandle;
    CloseIfOpen(control);
    CloseIfOpen(write);
    CloseIfOpen(read);
    if (!complete) break;
    ++count;
  }
  return count;
}

template <class OnMatch>
void CUSBPrinterCtrl::ForEachQorvaneDevice(uint16_t vendorId, uint16_t productId, OnMatch onMatch) {
  const int32_t n = UsbGetDeviceNum();
  for (int32_t i = 0; i < n; ++i) {
    char hardwareId[kDevicePathSize] = {};
    char path[kDevicePathSize] = {};
    UsbGetDeviceInfo(i, hardwareId, path);
    uint16_t ids[2] = {};
    // A hardware id that GetVidPidFromDeviceId rejects is skipped like a non-matching one.
    if (!GetVidPidFromDeviceId(hardwareId, ids) || ids[0] != vendorId || ids[1] != productId) continue;
    // Forces a terminator in case UsbGetDeviceInfo filled the whole buffer.
    path[kDevicePathSize - 1] = '\0';
    // onMatch returning false stops the walk; FindDevicePath uses this to keep only the first
    // match.
    if (!onMatch(path)) return;
  }
}

int32_t CUSBPrinterCtrl::CountViaQorvane() {
  int32_t count = 0;
  ForEachQorvaneDevice(m_vendorId, m_productId, [&count](const char*) {
    ++count;
    return true;
  });
  return count;
}

bool CUSBPrinterCtrl::FindDevicePath(char* outPath, uint16_t vendorId, uint16_t productId) {
  if (outPath == nullptr) return false;
  bool found = false;
  ForEachQorvaneDevice(vendorId, productId, [&](const char* path) {
    // Copies at most kDevicePathSize - 1 characters plus the terminator, so outPath must hold
    // kDevicePathSize bytes.
    const size_t n = strnlen(path, kDevicePathSize - 1);
    std::memcpy(outPath, path, n);
    outPath[n] = '\0';
    found = true;
    return false;
  });
  return found;
}

uint32_t CUSBPrinterCtrl::Write(const void* data, uint32_t length) {
  if (!IsBulkHandleOpen(0)) {
    m_lastError = kErrorSomething;
    return 0;
  }
  uint32_t written = 0;
  if (data == nullptr || !plat::WriteFile(m_hWrite, data, length, &written)) {
    m_lastError = kErrorBusy;
    return 0;
  }
  // A short write still returns its count but sets kErrorBusy; the caller compares the count with
  // length.
  if (written < length) m_lastError = kErrorBusy;
  return written;
}

uint32_t CUSBPrinterCtrl::Read(void* buffer, uint32_t length) {
  if (!IsBulkHandleOpen(1)) {
    m_lastError = kErrorSomething;
    return 0;
  }
  uint32_t got = 0;
  // ReadFileWithin waits at most kReadTimeout; any result but kDone, or a null buffer, returns
  // zero bytes and sets kErrorBusy.
  if (buffer == nullptr || ReadFileWithin(m_hRead, buffer, length, kReadTimeout, &got) != BoundedReadResult::kDone) {
    m_lastError = kErrorBusy;
    return 0;
  }
  if (got < length) m_lastError = kErrorBusy;
  return got;
}

// Pipe 0 is the write handle and pipe 1 the read handle; any other number gives false.
bool CUSBPrinterCtrl::IsBulkHandleOpen(int32_t pipe) const {
  if (pipe == 0) return m_hWrite != plat::kInvalidHandle;
  if (pipe == 1) return m_hRead != plat::kInvalidHandle;
  return false;
}

// Always returns true; a second call finds the handles already invalid and closes nothing.
bool CUSBPrinterCtrl::ClosePort() {
  CloseBulk();
  CloseIfOpen(m_hControl);
  return true;
}

bool CUSBPrinterCtrl::CloseBulk() {
  CloseIfOpen(m_hWrite);
  CloseIfOpen(m_hRead);
  return true;
}

}  // namespace qx::tool
