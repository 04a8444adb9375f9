// The base of the model engines. Each virtual operation is one exported operation that the exports
// hand to the engine of the printer's family, with the export's arguments in its order; what a model
// does not offer answers Error_NotSupported from here. The declaration order is the slot order the
// engines extend. The second library has fewer exported operations, so its table is shorter; the
// slots it keeps have the full build's signatures.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "engines/dll_func_device_id.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

class CPrintData;
class CUSBPrinterCtrlBaseMtx;
struct PrinterInfo;

class CDllFunc {
 public:
  // Touches no device: every operation opens and closes what it needs.
  explicit CDllFunc(int16_t family);
  virtual ~CDllFunc();  // slot 0
  CDllFunc(const CDllFunc&) = delete;
  CDllFunc& operator=(const CDllFunc&) = delete;

  // Slot 1. In: pIDInfo->usbNo; out: the rest of the record, and the search's printer information.
  virtual int32_t GetKAIDinfo(QXDIDinfo* pIDInfo, PrinterInfo* printerInfo);
  virtual int32_t Func_QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo);
  virtual int32_t Func_QXU4SetPrintParameter2(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo);
  virtual int32_t Func_QXU4WarningPaperRest(QX4PaperRest* pPaperRest, const QXDIDinfo* pIDInfo);
  virtual int32_t Func_QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo);
  QX_FULL_BUILD_ONLY(
      virtual int32_t Func_QX14CheckPaperRemain(QX14PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo);)
  virtual int32_t Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo);
  QX_FULL_BUILD_ONLY(virtual int32_t Func_QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* pIDInfo);)
  virtual int32_t Func_QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo);
  QX_FULL_BUILD_ONLY(virtual int32_t Func_QXU52GetFWInfo(QX52FWInfo* p52FWInfo, const QXDIDinfo* pIDInfo);)
  virtual int32_t Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo);
  // Slot 12 (9 in the second build), for both send-image-print exports: 0 means the job's thread
  // runs; its result comes through the callback.
  virtual int32_t Func_QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                          const QXAImageEffectParams* piep, int32_t memClear,
                                          PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);
  virtual int32_t Func_QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
  QX_FULL_BUILD_ONLY(virtual int32_t Func_QX14GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);
                     virtual int32_t Func_QX52GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo);)
  virtual int32_t Func_QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo);
  virtual int32_t Func_QXU4CheckInkSkip(void* out, const QXDIDinfo* pIDInfo);
  virtual int32_t Func_QXU4InkSkip(const QXDIDinfo* pIDInfo);
  virtual int32_t Func_QXU4PreHeat(const QXDIDinfo* pIDInfo);
  QX_FULL_BUILD_ONLY(virtual int32_t Func_QXU16GetFWInfo(void* out, const QXDIDinfo* pIDInfo);
                     virtual int32_t Func_QXU4PrintJobCancel(const QXDIDinfo* pIDInfo);
                     virtual int32_t Func_QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* pIDInfo);)
  // Slot 23 (15 in the second build).
  virtual int32_t Func_QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                                const QXDIDinfo* pIDInfo);

  // Fills a job's print data from the arguments of a send-image-print: callback, printer, job
  // number, memory-clear flag and copies of both records (the effect tables sized for the family).
  int32_t SetParamToPrintDataA(CPrintData* printData, const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                               int32_t memClear, PrintCompletionCallback callback, int32_t nJid,
                               const QXDIDinfo* pIDInfo) const;
  // 0 when the device behind the port may be addressed as `printerID`: a family's device accepts every
  // member of its family, any other device only its own id. Error_FuncParamError otherwise, and for a
  // missing port or a device whose id cannot be read.
  QX_FULL_BUILD_ONLY(static int32_t CheckDeviceID(CUSBPrinterCtrlBaseMtx* port, int16_t printerID);)
  // The second build's check reads the model from the printer's device-ID text, since its USB id table
  // knows only one family: 0 when the text names this engine's model, 201 when it does not (or the
  // device ID cannot be read). A control channel that is not open is opened for the check (one
  // attempt for a time-out of 0, else retried until `timeOut` ms have passed) and closed again; a
  // failed open is the port's last error. A missing port is 201 too.
  QX_SECOND_BUILD_ONLY(int32_t CheckDeviceID(CUSBPrinterCtrlBaseMtx* port, uint32_t timeOut) const;)

  int16_t GetFamily() const { return family; }
  const DllFuncDeviceID& GetDeviceID() const { return deviceID; }

 protected:
  // Each engine's SetPrinterModel names its model here; the text is cut to fit and zero-padded.
  void SetDeviceID(uint16_t vendorId, uint16_t productId, const char* modelText);

  int16_t family;
  DllFuncDeviceID deviceID{};
};

QX_PRINTCTL_END
