// The engine of model 2600: queries and maintenance over its command set, and a print that checks
// the printer, takes the printer's job number, and runs on a thread of its own that converts, sends
// and follows the job until it has printed. The printer's send lock is held from the submission until
// the image data are sent.
#pragma once

#include <cstdint>
#include <memory>

#include "build_profile.h"
#include "engines/dll_func.h"
#include "link/model2600/usb_printer2600.h"

QX_PRINTCTL_BEGIN

class CPrintData;
class CUSBPrinterCtrlBaseMtx;

struct JobContext2600 {
  CPrintData* printData = nullptr;
  int32_t jobSeqId = -1;
  int32_t printerJobNo = -1;
  int32_t result = 0;
  int16_t printFlag = 0;
  int32_t endConfirmed = 0;
  QXDIDinfo idInfo{};
  QXAPrinterParams printerParams{};
  QXAImageEffectParams effectParams{};
  CUSBPrinterCtrlBaseMtx* port = nullptr;
  CUSBPrinter2600* printer = nullptr;
  QXDBandImageParams dotBand{};
};

// What the thread hands to the caller's callback, and whether it has let the send lock go.
struct ThreadResult2600 {
  PrintCompletionCallback callback = nullptr;
  int32_t result = 0;
  int16_t printFlag = 0;
  int16_t usbNo = -1;
  int32_t jobNo = -1;
  int32_t endConfirmed = 0;
  bool lockReleased = false;
};

class CDllFunc2600 : public CDllFunc {
 public:
  static constexpr int16_t kPrinterID = 50;
  static constexpr int16_t kFamily = 19;
  static constexpr uint32_t kOpenTimeout = 30000;
  static constexpr uint32_t kPrinterPoll = 500;
  static constexpr int32_t kNoTimeout = -1;
  // However the printer answers, a job's print-end check ends after this long (scaled clock).
  static constexpr uint32_t kPrintEndLimit = 600000;
  static constexpr int32_t kPrintEndLimitError = 102;
  static constexpr size_t kRecordTextSize = 1024;

  CDllFunc2600();
  ~CDllFunc2600() override;

  int32_t GetKAIDinfo(QXDIDinfo* pIDInfo, PrinterInfo* printerInfo) override;
  int32_t Func_QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QX14CheckPaperRemain(QX14PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                  const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                  int32_t nJid, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QX14GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4PrintJobCancel(const QXDIDinfo* pIDInfo) override;
  int32_t Func_QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                        const QXDIDinfo* pIDInfo) override;
  virtual void SetPrinterModel(int16_t printerID);
  virtual void PrepareJobContext(JobContext2600* context);

  // The checks before a print: 0 when the printer takes the job; a time-out of kNoTimeout waits as long
  // as the printer asks to.
  static int32_t CheckStatusBeforeSendImage(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter2600* printer,
                                            const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                                            int32_t timeOut);
  // Follows the job by its state until it ends: 0, the printer's code, 1 past `timeOut` (kNoTimeout for
  // none), and kPrintEndLimitError past kPrintEndLimit in any case.
  static int32_t WaitForPrintEnd(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter2600* printer, int32_t printerJobNo,
                                 int32_t timeOut);
  static unsigned PrintThreadA(void* printData);
  // Releases a job's send lock unless it was released already: a second release could free the lock
  // that another submission took since.
  static void ReleaseSendLock(int16_t slot, ThreadResult2600* out);
  // The result of a failed settings step: the command set's last error, and a failure (1) even when
  // the command set names none.
  static int32_t SettingFailure(int32_t lastError);

  uint32_t modelCode = 0;
  uint32_t deck = 0;
  uint32_t subModel = 0;
  uint32_t options = 0;

 protected:
  void PrintThreadMain(CPrintData* data, ThreadResult2600* out);
  void InitJobContext(CPrintData* data, JobContext2600* context);
  bool DoPreProc1(JobContext2600* context);
  bool DoImageProc(JobContext2600* context);
  bool DoDataTransferProc(JobContext2600* context);
  bool DoPrintEndCheckProc(JobContext2600* context);
  void DoPostProc(JobContext2600* context);
  int32_t PreparePrinter(JobContext2600* context);
  int32_t SendImagePrint(JobContext2600* context);

  int16_t usbNo = -1;
  int16_t printerID = -1;
  int32_t jobNo = -1;
  int32_t jobSeqId = -1;
  std::unique_ptr<CUSBPrinterCtrlBaseMtx> port;
  std::unique_ptr<CUSBPrinter2600> printer;
};

QX_PRINTCTL_END
