// The base of the tool's command set: a last error and the two ways of moving bytes over the tool's
// link.
#pragma once

#include <cstdint>
#include <string>

#include "tool/usb_printer_ctrl.h"

namespace qx::tool {

class CUSBPrinter {
 public:
  // Pipe numbers as the link's IsBulkHandleOpen knows them.
  static constexpr int32_t kWritePipe = 0;
  static constexpr int32_t kReadPipe = 1;

  CUSBPrinter() = default;
  virtual ~CUSBPrinter() = default;
  CUSBPrinter(const CUSBPrinter&) = delete;
  CUSBPrinter& operator=(const CUSBPrinter&) = delete;

  // Each is true when exactly `length` bytes moved; otherwise the link's last error becomes this
  // object's. `count` (optional) receives the bytes moved. The link has one write and one read
  // handle, so `pipe` is not used.
  bool Send(CUSBPrinterCtrl* link, int32_t pipe, const void* data, uint32_t length, uint32_t* count);
  bool Receive(CUSBPrinterCtrl* link, int32_t pipe, void* buffer, uint32_t length, uint32_t* count);

  int32_t GetLastError() const { return m_lastError; }

 protected:
  bool Moved(const CUSBPrinterCtrl* link, uint32_t moved, uint32_t length, uint32_t* count);

  std::string m_deviceIdText;  // the tool does not read the printer's device-ID text
  int32_t m_lastError = 0;
};

}  // namespace qx::tool
