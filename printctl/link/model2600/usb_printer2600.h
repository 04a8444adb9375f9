// The command set of model 2600: item queries of fixed-length replies, job and memory states, the
// error history, the settings writes, and a print as a settings block, an image header and the pixels.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "link/binary/usb_printer_binary.h"

struct QXDIDinfo;
struct QXDStatusInfo;
struct QX4MediaInfo;
struct QX4PaperRemain;
struct QX14PaperRemain;
struct QX4FWInfo;

QX_PRINTCTL_BEGIN

class CUSBPrinter2600 : public CUSBPrinterBinary {
 public:
  static constexpr uint32_t kErrorHistorySize = 2560;
  static constexpr uint32_t kWakeUpTimeout = 20000;
  static constexpr uint32_t kWakeUpPoll = 500;
  static constexpr uint32_t kMenuOpenTimeout = 30000;

  CUSBPrinter2600() = default;
  ~CUSBPrinter2600() override = default;

  // Direct operations, on a link whose pipes 1 and 2 the caller has opened.
  bool Get_iSerialNumber(CUSBPrinterCtrlBaseMtx* link, char* out, int32_t length);
  bool GetMediaType(CUSBPrinterCtrlBaseMtx* link, QX4MediaInfo* out);
  bool GetMediaInfo(CUSBPrinterCtrlBaseMtx* link, QX4PaperRemain* out);
  bool GetJobStatus(CUSBPrinterCtrlBaseMtx* link, int32_t jobNo, PrinterJobStatus* out);
  bool GetPrinterErrorInfo(CUSBPrinterCtrlBaseMtx* link, PrinterErrorInfo* out);
  bool GetJobNoFromPrinter(CUSBPrinterCtrlBaseMtx* link, int32_t* out);
  // Sets the last error on success too: the printer's error code, 1011 for a warning, or 0.
  bool GetPrinterStatus(CUSBPrinterCtrlBaseMtx* link, QXDStatusInfo* out);
  bool GetMemoryStatus(CUSBPrinterCtrlBaseMtx* link, const QXAPrinterParams* params,
                       const QXAImageEffectParams* effect, MemoryStatus* out);
  bool SendImagePrint(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band, const QXAPrinterParams* params,
                      const QXAImageEffectParams* effect);

  // Self-contained operations: each opens a link of its own to the record's usbNo.
  bool GetPaperRemain(QX14PaperRemain* out, const QXDIDinfo* id);
  bool GetTotalPrintCount(uint32_t* out, const QXDIDinfo* id);
  bool GetTotalPrintCount2(uint32_t* out, const QXDIDinfo* id);
  bool GetFWInfo(QX4FWInfo* out, const QXDIDinfo* id);
  bool GetErrorHistory(uint8_t* out, const QXDIDinfo* id);
  bool FixImageorPrintOut(int16_t setFlag, const QXDIDinfo* id);
  bool Get_iSerial(int32_t* out, const QXDIDinfo* id);
  bool Set_iSerial(int32_t on, const QXDIDinfo* id);
  bool GetSleep(int32_t* out, const QXDIDinfo* id);
  bool SetSleep(uint16_t value, const QXDIDinfo* id);
  bool SetMaintenance(bool on, const QXDIDinfo* id);
  bool WakeUp(const QXDIDinfo* id);
  bool CheckMenuDisplaying(const QXDIDinfo* id);
  bool JobCancel(const QXDIDinfo* id);

  // Printer state of the status reply's state and detail bytes.
  static int32_t ConvertPrinterState(uint8_t state, uint8_t detail);
  // True when the job has ended; `code` gets its result.
  static bool JobStatusToErrorCode(const PrinterJobStatus& status, int32_t* code);

 private:
  // A settings write over a link of its own, answered by E4 "DONE" 00.
  bool ExecuteDone(const char* name, const QXDIDinfo* id, const uint8_t* frame, uint32_t frameLength);
};

QX_PRINTCTL_END
