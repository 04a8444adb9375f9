// The base of the per-model command sets: what they share is a last error and the four ways of moving
// bytes over a link that the caller owns and has opened.
#pragma once

#include <cstdint>
#include <string>

#include "profile/build_profile.h"
#include "link/command_bytes.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "qx_types.h"

QX_PRINTCTL_BEGIN

class CUSBPrinter {
 public:
  CUSBPrinter() = default;
  virtual ~CUSBPrinter() = default;
  CUSBPrinter(const CUSBPrinter&) = delete;
  CUSBPrinter& operator=(const CUSBPrinter&) = delete;

  // Each is true when exactly `length` bytes moved; otherwise the link's last error becomes this
  // object's and the result is false. `count` (optional) receives the bytes moved.
  bool Send(CUSBPrinterCtrlBaseMtx* link, const void* data, uint32_t length, uint32_t* count);
  bool SendToPipe(CUSBPrinterCtrlBaseMtx* link, int32_t pipe, const void* data, uint32_t length, uint32_t* count);
  bool Receive(CUSBPrinterCtrlBaseMtx* link, void* buffer, uint32_t length, uint32_t* count);
  bool ReceiveFromPipe(CUSBPrinterCtrlBaseMtx* link, int32_t pipe, void* buffer, uint32_t length, uint32_t* count);

  // Whether the connected device may be addressed with the record: in the full build its printerID
  // must be a model of the family the device reports, in the second the device's ID must hold this
  // command set's device-ID text (a refusal keeps the reason as the last error).
  bool CheckIdInfo(CUSBPrinterCtrlBaseMtx* link, const QXDIDinfo* record);

  int32_t GetLastError() const { return m_lastError; }
  const std::string& GetDeviceIdText() const { return m_deviceIdText; }

 protected:
  // Ends a transfer: true for a whole one, else the link's reason (1 without a link) kept as ours.
  bool Moved(const CUSBPrinterCtrlBaseMtx* link, uint32_t moved, uint32_t length, uint32_t* count);

  // The device-ID text a model expects of its printer; empty unless the model sets one.
  std::string m_deviceIdText;
  int32_t m_lastError = 0;
};

QX_PRINTCTL_END
