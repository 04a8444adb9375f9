// The command set of model 52: model 2600's framing with two more bytes in the item queries, the
// printer's own error numbers mapped to the library's codes, and the settings, counters, serial number
// and error history kept in printer memory, read and written through a checked address block.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "link/binary/usb_printer_binary.h"
#include "link/model52/printer_memory_block52.h"

struct QXDIDinfo;
struct QXDStatusInfo;
struct QX4MediaInfo;
struct QX4PaperRemain;
struct QX52FWInfo;

QX_PRINTCTL_BEGIN

class CUSBPrinter52 : public CUSBPrinterBinary {
 public:
  static constexpr uint32_t kErrorHistorySize = 5120;
  static constexpr uint32_t kInkSkipRecordSize = 8;

  CUSBPrinter52() = default;
  ~CUSBPrinter52() override = default;

  // Direct operations, on a link whose pipes 1 and 2 the caller has opened.
  bool Get_iSerialNumber(CUSBPrinterCtrlBaseMtx* link, char* out, int32_t length);
  bool GetMediaType(CUSBPrinterCtrlBaseMtx* link, QX4MediaInfo* out);
  bool GetMediaInfo(CUSBPrinterCtrlBaseMtx* link, QX4PaperRemain* out);
  bool GetJobStatus(CUSBPrinterCtrlBaseMtx* link, int32_t jobNo, PrinterJobStatus* out);
  bool GetPrinterErrorInfo(CUSBPrinterCtrlBaseMtx* link, PrinterErrorInfo* out);
  bool GetJobNoFromPrinter(CUSBPrinterCtrlBaseMtx* link, int32_t* out);
  // Sets the last error on success too: the mapped error number, 1011 for a warning, or 0.
  bool GetPrinterStatus(CUSBPrinterCtrlBaseMtx* link, QXDStatusInfo* out);
  // `params` are the print parameters the engine hands in (a layout job's merged copy).
  bool GetMemoryStatus(CUSBPrinterCtrlBaseMtx* link, const QXAPrinterParams* params, const QXAImageEffectParams* effect,
                       MemoryStatus* out);
  bool SendImagePrint(CUSBPrinterCtrlBaseMtx* link, const QXDBandImageParams* band, const QXAPrinterParams* params,
                      const QXAImageEffectParams* effect);

  // Self-contained operations: each opens a link of its own to the record's usbNo.
  bool GetTotalPrintCount(uint32_t* out, const QXDIDinfo* id);
  bool GetTotalPrintCount2(uint32_t* out, const QXDIDinfo* id);
  bool GetFWInfo(QX52FWInfo* out, const QXDIDinfo* id);
  bool GetErrorHistory(uint8_t* out, const QXDIDinfo* id);  // kErrorHistorySize bytes
  bool FixImageorPrintOut(int16_t setFlag, const QXDIDinfo* id);
  bool CheckInkSkip(void* out, const QXDIDinfo* id);  // kInkSkipRecordSize bytes
  bool InkSkip(const QXDIDinfo* id);
  bool JobCancel(const QXDIDinfo* id);
  // The settings in printer memory; the getters take a null out pointer.
  bool Get_iSerial(int32_t* out, const QXDIDinfo* id);
  bool Set_iSerial(int32_t on, const QXDIDinfo* id);
  bool GetResume(int32_t* out, const QXDIDinfo* id);
  bool SetResume(int32_t on, const QXDIDinfo* id);
  bool GetCutLimit(int32_t* out, const QXDIDinfo* id);
  bool SetCutLimit(int32_t on, const QXDIDinfo* id);
  bool GetWaitTime(int32_t* out, const QXDIDinfo* id);
  bool SetWaitTime(int32_t value, const QXDIDinfo* id);
  bool GetSleep(int32_t* out, const QXDIDinfo* id);
  bool SetSleep(uint16_t value, const QXDIDinfo* id);

  // This model's settings block and image header, 512 bytes each.
  static void MakeSPCommand(uint8_t* block, const QXAPrinterParams* params, const QXAImageEffectParams* effect);
  static void MakeZTCommand(uint8_t* block, const QXDBandImageParams* band, const QXAPrinterParams* params);

  // This model's codes of the settings block (model 2600's are the base's).
  static uint8_t ConvertPrintModeCode(int16_t code);
  static uint8_t ConvertColorTableCode(int16_t code);
  // 1 for a margin cut of 0, else 0.
  static uint8_t ConvertMarginCutFlag(int16_t value);

  // Printer state of the status reply's state and detail bytes.
  static int32_t ConvertPrinterState(uint8_t state, uint8_t detail);
  // True when the job has ended; `code` gets its result.
  static bool JobStatusToErrorCode(const PrinterJobStatus& status, int32_t* code);

 private:
  // A read of `item` over a link of its own: its `length` data bytes into `data`. A reply of another
  // command, area or a failed status is refused with last error 1.
  bool ReadMemory(const char* name, const QXDIDinfo* id, const PrinterMemoryItem& item, uint8_t* data);
  // A write of `item`'s `length` bytes of `data`; the printer does not answer.
  bool WriteMemory(const QXDIDinfo* id, const PrinterMemoryItem& item, const uint8_t* data);
  // A one-byte setting read as on (1) unless it holds `offValue`.
  bool GetSwitch(const char* name, const QXDIDinfo* id, const PrinterMemoryItem& item, uint8_t offValue,
                 int32_t* out);
  bool SetSwitch(const QXDIDinfo* id, const PrinterMemoryItem& item, uint8_t onValue, uint8_t offValue, int32_t on);
};

// The library's code of one of the printer's own error numbers: 1109 for a number it does not know.
int32_t PrinterErrorToErrorCode(uint16_t number);

QX_PRINTCTL_END
