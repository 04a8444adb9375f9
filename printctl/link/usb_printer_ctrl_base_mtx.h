// The one way the library reaches a printer: one printer slot's control handle and bulk pipes, opened
// through the USB interface library for one operation and closed again, with every process on the
// machine kept from holding the same handle of the same printer at once (the USB busy table of the
// shared section, guarded by the library's first mutex).
#pragma once

#include <atomic>
#include <cstdint>

#include "profile/build_exports.h"
#include "profile/build_profile.h"
#include "link/qxddat.h"
#include "platform/handle.h"
#include "platform/holder_lock.h"

QX_PRINTCTL_BEGIN

// Last errors of the transport besides 0, Error_Something (1: no interface name, a handle not open,
// a mutex wait that failed), Error_DeviceNotFound (100) and Error_Busy (101: a transfer failed or
// moved fewer bytes than asked).
inline constexpr int32_t kErrorPortBusy = 104;     // held by another holder, or the mutex not obtained
inline constexpr int32_t kErrorOpenTimeout = 203;  // a retrying open ran past its time-out

inline constexpr int32_t kPipeCount = 4;
inline constexpr uint32_t kOpenLockTimeout = 200;
inline constexpr uint32_t kCloseLockTimeout = 30000;

class CUSBPrinterCtrlBaseMtx {
 public:
  // Masks of IsHandleOpen.
  static constexpr int32_t kOutPipeMask = 1;
  static constexpr int32_t kInPipeMask = 2;
  static constexpr int32_t kControlMask = 4;

  explicit CUSBPrinterCtrlBaseMtx(int16_t printerIndex);
  // Closes whatever is still open, so an operation that leaves early leaves no handle or busy flag.
  virtual ~CUSBPrinterCtrlBaseMtx();
  CUSBPrinterCtrlBaseMtx(const CUSBPrinterCtrlBaseMtx&) = delete;
  CUSBPrinterCtrlBaseMtx& operator=(const CUSBPrinterCtrlBaseMtx&) = delete;

  // Both 0..3; refused while the current or the new out or in pipe has an open handle.
  bool SetPipes(int32_t outPipe, int32_t inPipe);
  // Copies the 256-byte device path out; a null buffer is ignored.
  void GetDevicePath(char* buffer) const;
  // True when every handle of the mask is open; false for mask 0.
  bool IsHandleOpen(int32_t mask) const;
  bool IsBulkHandleOpen(int32_t pipe) const;
  // Busy flags of this printer: kind 0 out pipe, 1 in pipe, 2 control (0 for another kind); pipe
  // 0..3. A printer index outside 0..31 (or a pipe outside 0..3) reads as busy.
  int32_t IsPortBusy(int32_t kind) const;
  int32_t IsPipeBusy(int32_t pipe) const;
  // The model of the printer: out {printer index, printerID}; false with last error 100 when it is not
  // known (printerID -1 then). Each build has its own look-up, FindPrinterModel: the full build reads the
  // USB ids stored for the slot; the second build reads the device-ID text on the open control handle
  // (last error 1 on a closed handle, 101 when the printer answers no bytes).
  bool GetPrinterID(QXDIDinfo* out);
  // The second build's identification only (defined beside its FindPrinterModel):
  // the control handle alone, with the rules of OpenPort; closed with CloseControl. The second form
  // retries every 100 ms as the retrying opens below do; past `timeOut` the last error is 203.
  bool OpenControl(const char* interfaceName);
  bool OpenControl(const char* interfaceName, uint32_t timeOut);
  // Reads the device ID into `buffer` (at least kDeviceIdSize bytes; the rest cleared) and the
  // count of bytes the printer sent, at most kDeviceIdSize, into `count` when given. False with last
  // error 1 on a closed handle or a small buffer, 101 when the printer answers no bytes.
  bool ReadDeviceId(uint8_t* buffer, uint32_t size, uint32_t* count = nullptr);
  // True at once for an empty text; else whether the text stands within the device ID's bytes
  // (false with last error 100 when it does not).
  bool CheckDeviceIdText(const char* text);

  // Out pipe, in pipe and control handle; out and in pipe; one pipe. A null interface name is 1; a
  // handle held by another holder is 104, whether its busy flag says so or the device refuses the
  // open because another process has it (a holder of another section, or another program); any
  // other failed open is 100.
  bool OpenPort(const char* interfaceName);
  bool OpenBulk(const char* interfaceName);
  bool OpenPipe(int32_t pipe, const char* interfaceName);
  // Retried while another holder has the handles (every 200 ms for a port, 100 ms otherwise), and
  // after a try that met the mutex left by an owner that ended holding it; past `timeOut`
  // milliseconds the last error is 203.
  bool OpenPort(const char* interfaceName, uint32_t timeOut);
  bool OpenBulk(const char* interfaceName, uint32_t timeOut);
  bool OpenPipe(int32_t pipe, const char* interfaceName, uint32_t timeOut);
  // OpenBulk("USB") every `period` ms; past `timeOut` the last error is 104. `unused` is not read.
  bool WaitAndOpenBulk(const char* unused, uint32_t period, uint32_t timeOut);

  bool ClosePort();
  bool CloseBulk();
  bool CloseControl();
  bool ClosePipe(int32_t pipe);

  // One synchronous transfer: the count moved; 0 with last error 1 on a closed pipe, 0 with 101 on a
  // failed transfer, the short count with 101 on a short one; a full one keeps the last error.
  uint32_t ReadPipe(int32_t pipe, void* buffer, uint32_t length);
  uint32_t WritePipe(int32_t pipe, const void* buffer, uint32_t length);
  uint32_t Read(void* buffer, uint32_t length);
  uint32_t Write(const void* buffer, uint32_t length);

  int32_t GetLastError() const { return m_lastError; }
  int16_t GetPrinterIndex() const { return m_printerIndex; }

 protected:
  // GetPrinterID's look-up, each build's own: the model the printer names in `id` (-1 for none), or
  // false with the last error when the printer could not be asked.
  bool FindPrinterModel(int16_t& id);
  // The handles one open or close concerns, in the order they are opened: pipes by number, then
  // the control handle.
  struct HandleList {
    int32_t slots[3] = {};
    int32_t count = 0;
    void Add(int32_t slot);
  };
  static constexpr int32_t kControlSlot = kPipeCount;

  HandleList PortHandles() const;
  HandleList BulkHandles() const;
  bool Open(const HandleList& handles, const char* interfaceName);
  void Close(const HandleList& handles);
  template <class TryOpen>
  bool RetryOpen(TryOpen tryOpen, uint32_t period, uint32_t timeOut);

  bool IsSlotOpen(int32_t slot) const;
  plat::Handle& SlotHandle(int32_t slot);
  static std::atomic_ref<int32_t> BusyFlag(UsbBusyRecord& record, int32_t slot);
  // The flag of the slot while its holder lives: a flag an ended process left set counts as free.
  int32_t BusyValue(UsbBusyRecord& record, int32_t slot) const;
  bool IsAnyBusy(const HandleList& handles) const;
  // This printer's busy record; null without the section or for a printer index outside 0..31.
  UsbBusyRecord* BusyRecord() const;
  plat::Handle OpenSlot(int32_t slot) const;

  // The busy table's mutex: 0 when obtained, else the last error the wait gives (104 or 1).
  int32_t Lock(uint32_t timeOut);
  void Unlock();
  // Whether a failed open may succeed when tried again: another holder has the handles, or the try
  // met the mutex left by an owner that ended holding it.
  bool IsOpenWorthRetrying() const;

  int32_t m_lastError = 0;
  plat::Handle m_hControl = plat::kInvalidHandle;
  int16_t m_printerIndex;
  char m_devicePath[kDevicePathSize] = {};

 public:
  // Set by callers whose command set follows series rules.
  int16_t printerID = -1;

 protected:
  plat::Handle m_hMutex;
  int32_t m_mutexHeld = 0;
  // Whether the latest open met the mutex left by an owner that ended holding it.
  bool m_mutexOwnerEnded = false;
  int32_t m_outPipe = BuildProfile::kOutPipe;
  int32_t m_inPipe = BuildProfile::kInPipe;
  plat::Handle m_hPipe[kPipeCount] = {plat::kInvalidHandle, plat::kInvalidHandle, plat::kInvalidHandle,
                                      plat::kInvalidHandle};
  // What tells the other processes that this object still holds a busy flag it set: pipes by number,
  // then the control handle.
  plat::HolderLock m_holder[kPipeCount + 1];
};

QX_PRINTCTL_END
