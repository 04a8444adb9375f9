// The members of CDllFunc23 that are the second build's own, read inside its class body in place of the
// full build's (engines/family23/dll_func23.h): its shorter row of virtual slots, in their order, and the
// two-image sheet they serve. It stands at the end of the body and sets its own access.
 public:
  static constexpr int16_t kFamily = 14;

  // Slot 15: the serial-number setting (byte 24 of the block) and initial setting P (byte 25), each
  // 0 or 128; only what differs from the printer's is sent, and *pChanged says whether anything was.
  int32_t Func_QXU4ChangeInitialSetting(int32_t setting1, int32_t setting2, int32_t* pChanged,
                                        const QXDIDinfo* pIDInfo) override;

  // Slot 16: whether the parameters ask for a two-image sheet of a size this engine composes.
  virtual bool GetLayoutInfo(const QXAPrinterParams* params);
  // Slots 17 to 19.
#include "engines/family23/dll_func23_effect_slots.h"
  // Slot 20: the print size the printer is asked about, (width, height) with the width in the low
  // half. Returns `out`.
  virtual uint32_t* GetPrintSize(uint32_t* out, const QXAPrinterParams* params);
  // Slot 21: where the images of the parameters' sheet go.
  virtual KGx2Layout GetKGx2Layout(const QXAPrinterParams* params);
  // Slots 22 to 24.
#include "engines/family23/dll_func23_matte_slots.h"
  // Slot 25: whether the job is the first image of a sheet (*first) or its partner, from the deck's
  // held group.
  virtual bool CheckKGx2Type(PrintJobContext* context, bool* first);
  // Slot 26: a job of its own: gives up the deck's held image and enters the print list.
  virtual bool DoPreProc1_NormalJob(PrintJobContext* context);
  // Slot 27: a held image waits for its sheet; other jobs pass.
  virtual bool DoPreProc2(PrintJobContext* context);

  // Whether the printer can print the parameters' size at all: at least a pixel each way and no
  // larger than the largest sheet these engines compose.
  static bool IsPrintableSize(const QXAPrinterParams& params);
  // Whether the parameters ask for a two-image sheet at all.
  static bool IsKGx2Job(const QXAPrinterParams& params);
  // Whether a print of the parameters is checked with the two-image header size.
  static bool NeedsPrintSizeChange(const QXAPrinterParams& params);

  // The 3D LUT file and the caller's LUT over the band, in place.
  int32_t DoColorConvert(QXDBandImageParams* band, const QXAImageEffectParams* piep);
  // The job's band (or composed sheet) into the 48-bit band.
  bool DoImageProc(PrintJobContext* context);
  // Checks the printer and sends the header, planes and matte plane.
  bool DoDataTransferProc(PrintJobContext* context);
  // Polls the printer until the job has printed; its result.
  int32_t WaitForPrintEnd(PrintJobContext* context);

  // The two-image sheet's stages.
  bool DoPreProc1_KGx2_1stJob(PrintJobContext* context, QXDBandImageParams* band);
  bool DoPreProc1_KGx2_2ndJob(PrintJobContext* context, QXDBandImageParams* band);
  // A white sheet of the context's sheet size; no image on it yet.
  bool CreateLayoutSheet(PrintJobContext* context);
  // Places the band on the sheet: the first one placed at the lower position, the next at the top.
  bool MakeLayout(PrintJobContext* context, const QXDBandImageParams* band);
  // The job's two-image sheet and the file its image would wait in, for InitJobContext.
  void InitJobSheet(PrintJobContext* context);
  // A held image that ends on its own leaves no file behind; a partner that took it deleted it already,
  // and no other job holds the group before this one leaves it.
  void ReleaseHeldImage(PrintJobContext* context) {
    if (context->kgx2 != 0 && context->sender == 0) DeleteTempFile(context);
  }
  // Removes the context's temporary file.
  void DeleteTempFile(PrintJobContext* context);

  // Before a job is registered: whether the printer at record.usbNo (a device slot) can take a print
  // of setP's size on deck `deckSel` now; a printer that is only busy takes it later.
  int32_t CheckPrinter(const QXDIDinfo* record, const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                       int32_t deckSel);

 protected:
  // The held image's wait for its sheet: taken onto a partner's sheet, given up (false without an
  // error), or printed alone at once. `stage` and `forcedPrintStep` name the steps in the log.
  bool WaitForSheetOfHeldJob(PrintJobContext* context, const char* stage, const char* forcedPrintStep);
  // The job's own image printed at once: alone on a sheet, or as a plain print when the printer's
  // layouts are disabled. False with the error in the context.
  bool PlaceOwnImageAlone(PrintJobContext* context, const QXDBandImageParams* band);
  // The sizes of the engine's two-image sheets, for GetLayoutInfo and the size checks.
  bool IsSize(const QXAPrinterParams& params, int sizeIndex) const;
