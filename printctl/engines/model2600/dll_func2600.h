// The engine of model 2600: queries and maintenance over its command set, and a print that checks
// the printer, takes the printer's job number, and runs on a thread of its own that converts, sends
// and follows the job until it has printed. The printer's send lock is held from the submission until
// the image data are sent.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "engines/binary/binary_engine.h"
#include "link/model2600/usb_printer2600.h"

QX_PRINTCTL_BEGIN

using JobContext2600 = BinaryJobContext<CUSBPrinter2600>;
using ThreadResult2600 = BinaryThreadResult;

class CDllFunc2600 : public CDllFuncBinary<CDllFunc2600, CUSBPrinter2600> {
 public:
  static constexpr int16_t kPrinterID = 50;
  static constexpr int16_t kFamily = 19;
  static constexpr const char* kClassName = "CDllFunc2600";
  static constexpr const char* kPrinterName = "CUSBPrinter2600";
  static constexpr const char* kRegisterName = "Register_2600";

  CDllFunc2600();
  ~CDllFunc2600() override;

  int32_t Func_QX14CheckPaperRemain(QX14PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QX14GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4PrintJobCancel(const QXDIDinfo* pIDInfo) override;
  int32_t Func_QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                        const QXDIDinfo* pIDInfo) override;
  virtual void SetPrinterModel(int16_t printerID);
  virtual void PrepareJobContext(JobContext2600* context);

  // What the printer's answers before a print say: 0 to go on, kAskAgain, or the submission's result.
  static int32_t ErrorInfoVerdict(int32_t code);
  static int32_t MemoryVerdict(const MemoryStatus& memory);

 protected:
  friend class CDllFuncBinary<CDllFunc2600, CUSBPrinter2600>;

  // The submission's checks of the printer, each failure logged: no menu shown, and the job taken now.
  int32_t CheckBeforeSubmit(CUSBPrinterCtrlBaseMtx* link, CUSBPrinter2600* command, const QXAPrinterParams& params,
                            const QXAImageEffectParams& effect, const QXDIDinfo* id);
  bool RegisterJob(int16_t slot, const QXAPrinterParams& params, int32_t* seqId);
  void PrintThreadMain(CPrintData* data, ThreadResult2600* out);
  void InitJobContext(CPrintData* data, JobContext2600* context);
  bool DoPreProc1(JobContext2600* context);
};

QX_PRINTCTL_END
