// The engine of model 52: model 2600's engine over model 52's command set, with layout printing: up to
// four images of one size, each sent by a submission of its own, are placed on one sheet by the
// printer. Every image but the last is sent with the printer's hold flag and waits meanwhile in the
// printer's held group of the shared job list; the last image's job prints the sheet.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "engines/binary/binary_engine.h"
#include "engines/model52/layout_table52.h"
#include "link/model52/usb_printer52.h"

QX_PRINTCTL_BEGIN

struct JobContext52 : BinaryJobContext<CUSBPrinter52> {
  const LayoutRow52* layoutRow = nullptr;  // none for a job that prints alone
  uint8_t layoutFlag = 1;  // 1: the job prints its sheet; 0: a held image
  int32_t layoutPosition = 0;  // 1.. on the sheet
  int32_t heldTempNo = -1;  // the held group's tempDataJobNo as the held image last saw it
};

using ThreadResult52 = BinaryThreadResult;

class CDllFunc52 : public CDllFuncBinary<CDllFunc52, CUSBPrinter52> {
 public:
  static constexpr int16_t kPrinterID = 45;
  static constexpr int16_t kFamily = 20;
  static constexpr const char* kClassName = "CDllFunc52";
  static constexpr const char* kPrinterName = "CUSBPrinter52";
  static constexpr const char* kRegisterName = "Register_52";
  // The longest a print-out or a clear of the held images waits for them to leave (scaled clock).
  static constexpr uint32_t kPrintOutorClearLimit = 120000;
  static constexpr int32_t kPrintOutorClearLimitError = 102;

  CDllFunc52();
  ~CDllFunc52() override;

  int32_t Func_QXU52GetFWInfo(QX52FWInfo* p52FWInfo, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QX52GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4CheckInkSkip(void* out, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4InkSkip(const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4PrintJobCancel(const QXDIDinfo* pIDInfo) override;
  int32_t Func_QX4FixImageorPrintOut(int32_t printOutflag, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                        const QXDIDinfo* pIDInfo) override;
  // The last row for the job's multiCut and print size, when the job asks for a layout (flags1 0x20).
  virtual const LayoutRow52* GetLayoutInfo(const QXAPrinterParams* params);
  virtual void SetPrinterModel(int16_t printerID);
  virtual void PrepareJobContext(JobContext52* context);
  // The job's position on the sheet from the held group; a group of another size is given up first.
  virtual bool CheckLayoutCount(JobContext52* context, int32_t* position);
  virtual bool DoPreProc1_NormalJob(JobContext52* context);
  virtual bool DoPreProc2(JobContext52* context);

  // The record with a layout job's sheet in place of its image: the sheet's size and cuts.
  void MergeLayoutParams(const QXAPrinterParams* params, QXAPrinterParams* out);

  // What the printer's answers before a print say: 0 to go on, kAskAgain, or the submission's result.
  static int32_t ErrorInfoVerdict(int32_t code);
  static int32_t MemoryVerdict(const MemoryStatus& memory);

 protected:
  friend class CDllFuncBinary<CDllFunc52, CUSBPrinter52>;

  // The submission's check of the printer: the job, or its sheet, taken now.
  int32_t CheckBeforeSubmit(CUSBPrinterCtrlBaseMtx* link, CUSBPrinter52* command, const QXAPrinterParams& params,
                            const QXAImageEffectParams& effect, const QXDIDinfo* id);
  // The waiting entry's kind is the job's whole print size, which the held group compares.
  bool RegisterJob(int16_t slot, const QXAPrinterParams& params, int32_t* seqId);
  void PrintThreadMain(CPrintData* data, ThreadResult52* out);
  void InitJobContext(CPrintData* data, JobContext52* context);
  bool DoPreProc1(JobContext52* context);
  bool DoPreProc1_Layout_NotLastJob(JobContext52* context);
  bool DoPreProc1_Layout_LastJob(JobContext52* context);
  bool DoPreProc2_ForcedPrint(JobContext52* context);
  bool DoDataTransferProc(JobContext52* context);
  // Returns once the job may leave the held group: it is not in it, or no image before it still is.
  void WaitForHeldJobTurn(int32_t group, int32_t seqId);
};

QX_PRINTCTL_END
