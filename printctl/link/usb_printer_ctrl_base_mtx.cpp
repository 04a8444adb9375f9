#include "link/usb_printer_ctrl_base_mtx.h"

#include <cstdio>
#include <cstring>

#include "link/device_path_table.h"
#include "link/library_mutex_set.h"
#include "link/link_globals.h"
#include "link/qxddat_section.h"
#include "link/section_holders.h"
#include "link/usb_busy_table.h"
#include "link/usb_no.h"
#include "platform/clock.h"
#include "platform/last_error.h"
#include "platform/named_mutex.h"
#include "usbif/qorbel.h"

QX_PRINTCTL_BEGIN

namespace {

constexpr uint32_t kPortRetryPeriod = 200;
constexpr uint32_t kPipeRetryPeriod = 100;

bool IsPipeNumber(int32_t pipe) { return pipe >= 0 && pipe < kPipeCount; }

}  // namespace

void CUSBPrinterCtrlBaseMtx::HandleList::Add(int32_t slot) {
  for (int32_t i = 0; i < count; ++i) {
    if (slots[i] == slot) return;  // out and in may name one pipe: it is one handle
  }
  slots[count++] = slot;
}

CUSBPrinterCtrlBaseMtx::CUSBPrinterCtrlBaseMtx(int16_t printerIndex)
    : m_printerIndex(printerIndex), m_hMutex(g_libraryMutexSet[kUsbBusyMutexId].handle) {}

CUSBPrinterCtrlBaseMtx::~CUSBPrinterCtrlBaseMtx() {
  ClosePort();
  for (int32_t pipe = 0; pipe < kPipeCount; ++pipe) ClosePipe(pipe);
  Unlock();
}

bool CUSBPrinterCtrlBaseMtx::SetPipes(int32_t outPipe, int32_t inPipe) {
  if (!IsPipeNumber(outPipe) || !IsPipeNumber(inPipe)) return false;
  if (IsSlotOpen(m_outPipe) || IsSlotOpen(m_inPipe) || IsSlotOpen(outPipe) || IsSlotOpen(inPipe)) return false;
  m_outPipe = outPipe;
  m_inPipe = inPipe;
  return true;
}

void CUSBPrinterCtrlBaseMtx::GetDevicePath(char* buffer) const {
  if (buffer != nullptr) std::memcpy(buffer, m_devicePath, sizeof(m_devicePath));
}

bool CUSBPrinterCtrlBaseMtx::IsHandleOpen(int32_t mask) const {
  if ((mask & (kOutPipeMask | kInPipeMask | kControlMask)) == 0) return false;
  if ((mask & kOutPipeMask) != 0 && !IsSlotOpen(m_outPipe)) return false;
  if ((mask & kInPipeMask) != 0 && !IsSlotOpen(m_inPipe)) return false;
  if ((mask & kControlMask) != 0 && !IsSlotOpen(kControlSlot)) return false;
  return true;
}

bool CUSBPrinterCtrlBaseMtx::IsBulkHandleOpen(int32_t pipe) const { return IsPipeNumber(pipe) && IsSlotOpen(pipe); }

int32_t CUSBPrinterCtrlBaseMtx::IsPortBusy(int32_t kind) const {
  UsbBusyRecord* record = BusyRecord();
  if (record == nullptr) return 1;
  switch (kind) {
    case 0: return BusyValue(*record, m_outPipe);
    case 1: return BusyValue(*record, m_inPipe);
    case 2: return BusyValue(*record, kControlSlot);
    default: return 0;
  }
}

int32_t CUSBPrinterCtrlBaseMtx::IsPipeBusy(int32_t pipe) const {
  UsbBusyRecord* record = BusyRecord();
  if (record == nullptr || !IsPipeNumber(pipe)) return 1;
  return BusyValue(*record, pipe);
}

CUSBPrinterCtrlBaseMtx::HandleList CUSBPrinterCtrlBaseMtx::BulkHandles() const {
  HandleList handles;
  handles.Add(m_outPipe);
  handles.Add(m_inPipe);
  return handles;
}

CUSBPrinterCtrlBaseMtx::HandleList CUSBPrinterCtrlBaseMtx::PortHandles() const {
  HandleList handles = BulkHandles();
  handles.Add(kControlSlot);
  return handles;
}

bool CUSBPrinterCtrlBaseMtx::OpenPort(const char* interfaceName) { return Open(PortHandles(), interfaceName); }

bool CUSBPrinterCtrlBaseMtx::OpenBulk(const char* interfaceName) { return Open(BulkHandles(), interfaceName); }

bool CUSBPrinterCtrlBaseMtx::OpenPipe(int32_t pipe, const char* interfaceName) {
  if (!IsPipeNumber(pipe)) {
    m_lastError = Error_DeviceNotFound;
    return false;
  }
  HandleList handles;
  handles.Add(pipe);
  return Open(handles, interfaceName);
}

bool CUSBPrinterCtrlBaseMtx::OpenPort(const char* interfaceName, uint32_t timeOut) {
  return RetryOpen([&] { return OpenPort(interfaceName); }, kPortRetryPeriod, timeOut);
}

bool CUSBPrinterCtrlBaseMtx::OpenBulk(const char* interfaceName, uint32_t timeOut) {
  return RetryOpen([&] { return OpenBulk(interfaceName); }, kPipeRetryPeriod, timeOut);
}

bool CUSBPrinterCtrlBaseMtx::OpenPipe(int32_t pipe, const char* interfaceName, uint32_t timeOut) {
  return RetryOpen([&] { return OpenPipe(pipe, interfaceName); }, kPipeRetryPeriod, timeOut);
}

template <class TryOpen>
bool CUSBPrinterCtrlBaseMtx::RetryOpen(TryOpen tryOpen, uint32_t period, uint32_t timeOut) {
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    if (tryOpen()) return true;
    if (!IsOpenWorthRetrying()) return false;
    if (plat::GetTickCount() - start > timeOut) {
      m_lastError = kErrorOpenTimeout;
      return false;
    }
    plat::Sleep(period);
  }
}

bool CUSBPrinterCtrlBaseMtx::WaitAndOpenBulk(const char* /*unused*/, uint32_t period, uint32_t timeOut) {
  const uint32_t start = plat::GetTickCount();
  for (;;) {
    if (OpenBulk("USB")) return true;
    // The print-end waits read a time-out as the printer still being busy.
    if (plat::GetTickCount() - start > timeOut) {
      m_lastError = kErrorPortBusy;
      return false;
    }
    if (!IsOpenWorthRetrying()) return false;
    plat::Sleep(period);
  }
}

bool CUSBPrinterCtrlBaseMtx::IsOpenWorthRetrying() const {
  // Only the one try that met a dead owner's mutex fails; the next takes the mutex as usual. Else a
  // process killed inside an open or a close of any printer would end the print jobs that wait for one.
  return m_lastError == kErrorPortBusy || m_mutexOwnerEnded;
}

bool CUSBPrinterCtrlBaseMtx::Open(const HandleList& handles, const char* interfaceName) {
  m_mutexOwnerEnded = false;
  if (interfaceName == nullptr) {
    m_lastError = Error_Something;
    return false;
  }
  // A quick test without the mutex spares every holder the wait while the printer is taken.
  if (IsAnyBusy(handles)) {
    m_lastError = kErrorPortBusy;
    return false;
  }
  if (const int32_t error = Lock(kOpenLockTimeout); error != 0) {
    m_lastError = error;
    return false;
  }
  if (IsAnyBusy(handles)) {
    m_lastError = kErrorPortBusy;
    Unlock();
    return false;
  }
  if (m_devicePath[0] == '\0') printctl::GetDevicePath(m_devicePath, m_printerIndex);
  m_devicePath[kDevicePathSize - 1] = '\0';

  int32_t opened = 0;
  bool heldElsewhere = false;
  if (m_devicePath[0] != '\0') {
    for (; opened < handles.count; ++opened) {
      const plat::Handle handle = OpenSlot(handles.slots[opened]);
      if (handle == plat::kInvalidHandle) {
        // A holder the table does not see (a process of another section, another program) is met
        // as the device's own refusal; it is waited for as any other holder.
        heldElsewhere = plat::GetLastError() == plat::LastError::Busy;
        break;
      }
      SlotHandle(handles.slots[opened]) = handle;
    }
  }
  UsbBusyRecord* record = BusyRecord();
  const bool ok = opened == handles.count && record != nullptr;
  for (int32_t i = 0; i < opened; ++i) {
    const int32_t slot = handles.slots[i];
    if (ok) {
      // The holder lock first, so that no process ever sees the flag set without a living holder. It is
      // only missing while a holder from before a reset of the table still has it; the flag decides.
      m_holder[slot] = TakeSectionHolder(HolderKey(HolderTable::UsbBusy, m_printerIndex, slot));
      BusyFlag(*record, slot).store(1);
    } else {
      plat::CloseHandle(SlotHandle(slot));
      SlotHandle(slot) = plat::kInvalidHandle;
    }
  }
  m_lastError = ok ? Error_NoError : heldElsewhere ? kErrorPortBusy : Error_DeviceNotFound;
  Unlock();
  return ok;
}

bool CUSBPrinterCtrlBaseMtx::ClosePort() {
  Close(PortHandles());
  return true;
}

bool CUSBPrinterCtrlBaseMtx::CloseBulk() {
  Close(BulkHandles());
  return true;
}

bool CUSBPrinterCtrlBaseMtx::CloseControl() {
  HandleList handles;
  handles.Add(kControlSlot);
  Close(handles);
  return true;
}

bool CUSBPrinterCtrlBaseMtx::ClosePipe(int32_t pipe) {
  if (!IsPipeNumber(pipe)) return true;
  HandleList handles;
  handles.Add(pipe);
  Close(handles);
  return true;
}

void CUSBPrinterCtrlBaseMtx::Close(const HandleList& handles) {
  bool anyOpen = false;
  for (int32_t i = 0; i < handles.count; ++i) anyOpen = anyOpen || IsSlotOpen(handles.slots[i]);
  if (!anyOpen) return;
  // The handles are closed even without the mutex: a holder stuck on it must not keep the printer.
  Lock(kCloseLockTimeout);
  UsbBusyRecord* record = BusyRecord();
  for (int32_t i = 0; i < handles.count; ++i) {
    const int32_t slot = handles.slots[i];
    if (!IsSlotOpen(slot)) continue;
    plat::CloseHandle(SlotHandle(slot));
    SlotHandle(slot) = plat::kInvalidHandle;
    if (record != nullptr) BusyFlag(*record, slot).store(0);
    m_holder[slot].Release();
  }
  Unlock();
  plat::Sleep(10);
}

uint32_t CUSBPrinterCtrlBaseMtx::ReadPipe(int32_t pipe, void* buffer, uint32_t length) {
  if (!IsBulkHandleOpen(pipe)) {
    m_lastError = Error_Something;
    return 0;
  }
  uint32_t got = 0;
  if (buffer == nullptr || !plat::ReadFile(m_hPipe[pipe], buffer, length, &got)) {
    m_lastError = Error_Busy;
    return 0;
  }
  if (got < length) m_lastError = Error_Busy;
  return got;
}

uint32_t CUSBPrinterCtrlBaseMtx::WritePipe(int32_t pipe, const void* buffer, uint32_t length) {
  if (!IsBulkHandleOpen(pipe)) {
    m_lastError = Error_Something;
    return 0;
  }
  uint32_t written = 0;
  if (buffer == nullptr || !plat::WriteFile(m_hPipe[pipe], buffer, length, &written)) {
    m_lastError = Error_Busy;
    return 0;
  }
  if (written < length) m_lastError = Error_Busy;
  return written;
}

uint32_t CUSBPrinterCtrlBaseMtx::Read(void* buffer, uint32_t length) { return ReadPipe(m_inPipe, buffer, length); }

uint32_t CUSBPrinterCtrlBaseMtx::Write(const void* buffer, uint32_t length) {
  return WritePipe(m_outPipe, buffer, length);
}

std::atomic_ref<int32_t> CUSBPrinterCtrlBaseMtx::BusyFlag(UsbBusyRecord& record, int32_t slot) {
  return BusyFlagOf(slot == kControlSlot ? record.control : record.pipe[slot]);
}

bool CUSBPrinterCtrlBaseMtx::IsSlotOpen(int32_t slot) const {
  return slot == kControlSlot ? m_hControl != plat::kInvalidHandle : m_hPipe[slot] != plat::kInvalidHandle;
}

plat::Handle& CUSBPrinterCtrlBaseMtx::SlotHandle(int32_t slot) {
  return slot == kControlSlot ? m_hControl : m_hPipe[slot];
}

int32_t CUSBPrinterCtrlBaseMtx::BusyValue(UsbBusyRecord& record, int32_t slot) const {
  const int32_t value = BusyFlag(record, slot).load();
  if (value == 0 || IsSlotOpen(slot)) return value;
  return IsSectionHolderAlive(HolderKey(HolderTable::UsbBusy, m_printerIndex, slot)) ? value : 0;
}

bool CUSBPrinterCtrlBaseMtx::IsAnyBusy(const HandleList& handles) const {
  UsbBusyRecord* record = BusyRecord();
  if (record == nullptr) return true;
  for (int32_t i = 0; i < handles.count; ++i) {
    const int32_t slot = handles.slots[i];
    // A handle this object already holds is taken as well, whatever the table says after a reset.
    if (BusyValue(*record, slot) != 0 || IsSlotOpen(slot)) return true;
  }
  return false;
}

UsbBusyRecord* CUSBPrinterCtrlBaseMtx::BusyRecord() const {
  QXDDAT* section = GetQxddat();
  if (section == nullptr || !IsUsbNo(m_printerIndex)) return nullptr;
  return &section->UsbBusyTable[m_printerIndex];
}

plat::Handle CUSBPrinterCtrlBaseMtx::OpenSlot(int32_t slot) const {
  if (slot == kControlSlot) return UsbOpenCont3(m_devicePath);
  char pipeName[8];
  std::snprintf(pipeName, sizeof(pipeName), "PIPE%02d", static_cast<int>(slot));
  return UsbOpenBulk3(pipeName, m_devicePath);
}

int32_t CUSBPrinterCtrlBaseMtx::Lock(uint32_t timeOut) {
  switch (plat::WaitForSingleObject(m_hMutex, timeOut)) {
    case plat::WaitResult::Acquired:
      m_mutexHeld = 1;
      g_libraryMutexSet[kUsbBusyMutexId].held.store(1);
      return Error_NoError;
    case plat::WaitResult::TimedOut:
      return kErrorPortBusy;
    case plat::WaitResult::Abandoned:
      // The previous owner died inside an open or a close: this try fails. What it left in the table
      // counts only while it lives, so a retrying open goes on to its next try.
      plat::ReleaseMutex(m_hMutex);
      m_mutexOwnerEnded = true;
      return Error_Something;
    case plat::WaitResult::Failed:
      break;
  }
  return Error_Something;
}

void CUSBPrinterCtrlBaseMtx::Unlock() {
  if (m_mutexHeld == 0) return;
  plat::ReleaseMutex(m_hMutex);
  m_mutexHeld = 0;
  g_libraryMutexSet[kUsbBusyMutexId].held.store(0);
}

QX_PRINTCTL_END
