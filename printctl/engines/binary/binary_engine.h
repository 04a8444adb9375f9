// What the engines of the binary command sets (models 2600 and 52) share: the engine's fields, the
// job context, the queries that are thin wrappers around the command set, the submission of a print,
// and the print thread's stages from the image conversion to the print-end check. Each engine is
// `Engine` here and names its model, its checks and its registration; `Printer` is its command set.
// The bodies are instantiated once per engine, in the engine's own folder.
#pragma once

#include <cstdint>
#include <memory>

#include "profile/build_profile.h"
#include "engines/dll_func.h"
#include "link/binary/usb_printer_binary.h"

QX_PRINTCTL_BEGIN

class CPrintData;
class CUSBPrinterCtrlBaseMtx;

template <class Printer>
struct BinaryJobContext {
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
  Printer* printer = nullptr;
  QXDBandImageParams dotBand{};
};

// What the thread hands to the caller's callback, and whether it has let the send lock go.
struct BinaryThreadResult {
  PrintCompletionCallback callback = nullptr;
  int32_t result = 0;
  int16_t printFlag = 0;
  int16_t usbNo = -1;
  int32_t jobNo = -1;
  int32_t endConfirmed = 0;
  bool lockReleased = false;
};

// Adds no virtual operation: each engine's own come after the base's in its declaration order.
template <class Engine, class Printer>
class CDllFuncBinary : public CDllFunc {
 public:
  using Context = BinaryJobContext<Printer>;

  static constexpr uint32_t kOpenTimeout = 30000;
  static constexpr uint32_t kPrinterPoll = 500;
  static constexpr int32_t kNoTimeout = -1;
  // However the printer answers, a job's print-end check ends after this long (scaled clock).
  static constexpr uint32_t kPrintEndLimit = 600000;
  static constexpr int32_t kPrintEndLimitError = 102;
  static constexpr size_t kRecordTextSize = 1024;
  // What a model's verdict on the printer's answers says when the printer asks to wait.
  static constexpr int32_t kAskAgain = -1;

  int32_t GetKAIDinfo(QXDIDinfo* pIDInfo, PrinterInfo* printerInfo) override;
  int32_t Func_QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                  const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                  int32_t nJid, const QXDIDinfo* pIDInfo) override;

  // The checks before a print: 0 when the printer takes the job; a time-out of kNoTimeout waits as long
  // as the printer asks to.
  static int32_t CheckStatusBeforeSendImage(CUSBPrinterCtrlBaseMtx* port, Printer* printer,
                                            const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                                            int32_t timeOut);
  // Follows the job by its state until it ends: 0, the printer's code, 1 past `timeOut` (kNoTimeout for
  // none), and kPrintEndLimitError past kPrintEndLimit in any case.
  static int32_t WaitForPrintEnd(CUSBPrinterCtrlBaseMtx* port, Printer* printer, int32_t printerJobNo,
                                 int32_t timeOut);
  static unsigned PrintThreadA(void* printData);
  // Releases a job's send lock unless it was released already: a second release could free the lock
  // that another submission took since.
  static void ReleaseSendLock(int16_t slot, BinaryThreadResult* out);
  // The result of a failed settings step: the command set's last error, and a failure (1) even when
  // the command set names none.
  static int32_t SettingFailure(int32_t lastError) { return lastError != 0 ? lastError : Error_Something; }

  uint32_t modelCode = 0;
  uint32_t deck = 0;
  uint32_t subModel = 0;
  uint32_t options = 0;

 protected:
  explicit CDllFuncBinary(int16_t family) : CDllFunc(family) {}

  Engine& Self() { return static_cast<Engine&>(*this); }

  // The opening of a settings change: the changed flag cleared; false, logged, when a record is missing.
  static bool SettingArgumentsGiven(const char* name, int32_t* pChanged, const QXDIDinfo* pIDInfo);

  // The thread's engine fields from the job, and the model set for its printer.
  void TakeJob(CPrintData* data);
  // The context's fields the engines share.
  void FillJobContext(CPrintData* data, Context* context) const;
  bool DoImageProc(Context* context);
  int32_t PreparePrinter(Context* context);
  int32_t SendImagePrint(Context* context);
  // Prepares the printer, publishes the send and sends the image: printFlag once it is sent.
  bool TransferImage(Context* context);
  bool DoPrintEndCheckProc(Context* context);
  void DoPostProc(Context* context);
  // The callback's values, and the job's end in the shared job list.
  void EndJob(CPrintData* data, const Context& context, BinaryThreadResult* out);

  int16_t usbNo = -1;
  int16_t printerID = -1;
  int32_t jobNo = -1;
  int32_t jobSeqId = -1;
  std::unique_ptr<CUSBPrinterCtrlBaseMtx> port;
  std::unique_ptr<Printer> printer;
};

// The print size as one 32-bit value, width in the low half: what a held group records of its images.
inline int32_t PrintSizeKind(const QXAPrinterParams& params) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(params.printPixel[0])) |
                              static_cast<uint32_t>(static_cast<uint16_t>(params.printPixel[1])) << 16);
}

QX_PRINTCTL_END
