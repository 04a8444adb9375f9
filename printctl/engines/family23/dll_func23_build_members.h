// The members of CDllFunc23 that are this build's own, read inside its class body (engines/family23/dll_func23.h):
// the virtual slots the class adds, in their order, with the multi-image layout path they serve.
// It stands at the end of the body and sets its own access.
 public:
  static constexpr int16_t kFamily = 15;

  int32_t Func_QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* pIDInfo) override;
  // Kind 0: serial number reported on USB; kind 1: initial setting P; kind 5: sleep time in minutes.
  int32_t Func_QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                        const QXDIDinfo* pIDInfo) override;

  // Slot 24: the layout row the parameters ask for, or none.
  virtual const LayoutRow* GetLayoutInfo(const QXAPrinterParams* params);
  // Slot 25: polls the printer until the job has printed; its result.
  virtual int32_t WaitForPrintEnd(PrintJobContext* context);
  // Slot 26: the 3D LUT file and the caller's LUT over the band, in place.
  virtual int32_t DoColorConvert(QXDBandImageParams* band, const QXAImageEffectParams* piep);
  // Slots 27 to 29.
#include "engines/family23/dll_func23_effect_slots.h"
  // Slot 30: the print size the printer is asked about, (width, height) with the width in the low
  // half. Returns `out`.
  virtual uint32_t* GetPrintSizeCode(uint32_t* out, const QXAPrinterParams* params);
  // Slots 31 to 33.
#include "engines/family23/dll_func23_matte_slots.h"
  // Slot 34: the job's position on its layout sheet, from the deck's held group.
  virtual bool CheckLayoutCount(PrintJobContext* context, int32_t* position);
  // Slot 35: a job without layout: gives up the deck's held images and enters the print list.
  virtual bool DoPreProc1_NormalJob(PrintJobContext* context);
  // Slot 36: a held image waits for its sheet; other jobs pass.
  virtual bool DoPreProc2(PrintJobContext* context);
  // Slot 37: the job's band (or composed sheet) into the 48-bit band.
  virtual bool DoImageProc(PrintJobContext* context);
  // Slot 38: checks the printer and sends the header, planes and matte plane.
  virtual bool DoDataTransferProc(PrintJobContext* context);
  // Slot 39: a lone droppable first image prints without layout when the printer says so.
  virtual void AdjustLayout(PrintJobContext* context);

  // The layout path: the images of a sheet wait in the held group until the last one composes it.
  bool DoPreProc1_Layout_NotLastJob(PrintJobContext* context, QXDBandImageParams* band);
  bool DoPreProc1_Layout_LastJob(PrintJobContext* context, QXDBandImageParams* band);
  bool MakeLayout(PrintJobContext* context, QXDBandImageParams* band);
  // The job's layout row, for InitJobContext.
  void InitJobSheet(PrintJobContext* context);
  // Nothing at the end of a job: the stages that take a held image, or give it up, remove its file.
  void ReleaseHeldImage(PrintJobContext* /*context*/) {}
  // Whether the printer can print the parameters' size at all: at least a pixel each way and no
  // larger than the largest sheet of the engine's layout table, the largest print of the model.
  bool IsPrintableSize(const QXAPrinterParams& params) const;
  // Before a job is registered: whether the printer at record.usbNo (a device slot) can take a print
  // of setP's size on deck `deckSel` now. A printer that is only busy answers 0 with *busy 1. `info`
  // receives the block read.
  int32_t CheckPrinter(const QXDIDinfo* record, const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                       int32_t deckSel, int32_t* busy, PrinterInfoBlock23* info);

  // The engine's layout table (5 rows here; the derived engines set their own).
  LayoutTable layoutTable;
