// The tool's own link to its one printer model: a write and a read pipe opened through Qormant
// (bound at run time) or, when that fails, through Qorvane, with synchronous transfers. Unlike the
// printer-control libraries' transport it takes no locks and keeps no shared tables: the tool is the
// only user of the printer while it runs, and closes its handles before a library opens the printer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handle.h"
#include "tool/import_api_qormant.h"

namespace qx::tool {

class CUSBPrinterCtrl {
 public:
  static constexpr uint16_t kVendorId = 0x7F3E;
  static constexpr uint16_t kProductId = 0x2140;  // the QX-R85
  static constexpr int32_t kBackEndQormant = 0;
  static constexpr int32_t kBackEndQorvane = 1;
  static constexpr size_t kDevicePathSize = 256;
  // How long a read waits for a printer that does not answer (system milliseconds). Every reply of the
  // tool's commands comes within a fraction of this.
  static constexpr uint32_t kReadTimeout = 10000;
  // Qormant names devices by index only and answers no count: indexes are tried up to this many.
  static constexpr int32_t kMaxQormantDevices = 32;

  // `qormant` must outlive the link; the tool's is g_QormantApi.
  explicit CUSBPrinterCtrl(CImportApi_Qormant& qormant = g_QormantApi);
  // Closes the open handles.
  virtual ~CUSBPrinterCtrl();
  CUSBPrinterCtrl(const CUSBPrinterCtrl&) = delete;
  CUSBPrinterCtrl& operator=(const CUSBPrinterCtrl&) = delete;

  // Through Qormant, else through Qorvane; the back-end tells which. The last error is the second
  // attempt's when both fail.
  bool Open();
  // Write pipe "PIPE00", read pipe "PIPE01" of Qormant's device 0.
  bool OpenViaQormant();
  // Write pipe "PIPE01", read pipe "PIPE02" of the device path (found first when it is empty).
  bool OpenViaQorvane();

  int32_t GetPrinterCount();
  // Indexes whose control channel and both pipes open, from 0 up to the first that does not.
  int32_t CountViaQormant();
  // Qorvane's devices with the link's vendor and product id.
  int32_t CountViaQorvane();
  // The path of Qorvane's first device with these ids into `outPath` (256 bytes).
  bool FindDevicePath(char* outPath, uint16_t vendorId, uint16_t productId);

  // The count moved: 0 with last error 1 on a closed handle, 0 with 101 on a failed or timed-out
  // transfer, the short count with 101 on a short one.
  uint32_t Write(const void* data, uint32_t length);
  uint32_t Read(void* buffer, uint32_t length);

  // Pipe 0 is the write handle, 1 the read handle; any other is not open.
  bool IsBulkHandleOpen(int32_t pipe) const;
  bool ClosePort();
  bool CloseBulk();

  int32_t GetLastError() const { return m_lastError; }
  int32_t GetBackEnd() const { return m_backEnd; }
  const char* GetDevicePath() const { return m_devicePath; }

 private:
  // Calls `onMatch(path)` for each Qorvane device with the ids, in order, until it returns false.
  template <class OnMatch>
  void ForEachQorvaneDevice(uint16_t vendorId, uint16_t productId, OnMatch onMatch);
  // Keeps both handles when both opened; else closes what opened. Last error 0 or 100.
  bool TakePipes(plat::Handle write, plat::Handle read);
  // Qormant told which printer to look for; false when it is not bound or refuses the vendor.
  bool ChooseQormantDevice();

  int32_t m_lastError = 0;
  plat::Handle m_hWrite = plat::kInvalidHandle;
  plat::Handle m_hRead = plat::kInvalidHandle;
  plat::Handle m_hControl = plat::kInvalidHandle;  // never opened; closed with the others
  uint16_t m_vendorId = kVendorId;
  uint16_t m_productId = kProductId;
  int32_t m_backEnd = kBackEndQormant;
  char m_devicePath[kDevicePathSize] = {};
  CImportApi_Qormant& m_qormant;
};

}  // namespace qx::tool
