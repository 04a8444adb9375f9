// The engine of the 23 family (the printer series kFamily names) and the base of the R85 and 41
// engines, and in the full build of model 16's. A printer id names a model character, a deck and a
// sub-model; every device operation reads the printer's information block and answers from it for
// the engine's deck. A dual-deck unit is one device that is listed as three printers (the unit, deck
// 1, deck 2), each at a logical slot of its own; the engine maps a logical slot back to the device's.
//
// The members one build has and the other has not are marked for their build where they stand: a
// field of one build's record as a MemberIf, the rest in QX_FULL_BUILD_ONLY and QX_SECOND_BUILD_ONLY
// groups. The virtual slots the class adds come last, in slot order, so each build's own slots (with
// its overrides and the operations of the layout path they serve) stand between and after the slots
// both builds share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "profile/build_profile.h"
#include "engines/dll_func.h"
#include "engines/family23/print_job_context.h"
#include "engines/layout_row.h"
#include "profile/build_exports.h"
#include "link/family23/printer_info_block23.h"
#include "link/family23/usb_printer23.h"
#include "link/usb_printer_ctrl_base_mtx.h"

namespace qx {
class CImageFilter;
struct MatteSpec;
struct QXImageSize;
}

QX_PRINTCTL_BEGIN

class CDllFunc23 : public CDllFunc {
 public:
  static constexpr int16_t kFamily = BuildProfile::kSeries23;

  // How long a woken printer may show its busy mark, and how often it is asked again.
  static constexpr uint32_t kWakeUpTimeout = 10000;
  static constexpr uint32_t kWakeUpPoll = 500;
  // The open time-out of the print path's checks.
  static constexpr uint32_t kPrintOpenTimeout = 30000;
  // The second byte of modelCode that marks the dual-deck unit.
  static constexpr uint32_t kDualUnitMark = 0x100;

  // A member of a line: its model character, deck and sub-model.
  struct LineModel {
    int16_t printerID;
    uint32_t modelCode;
    uint32_t deck;
    uint32_t subModel;
  };
  // The single-deck printer id a model character names.
  struct LineModelChar {
    char modelChar;
    int16_t printerID;
  };

  CDllFunc23();
  ~CDllFunc23() override;

  // Slot 1: identifies the printer at pIDInfo->usbNo from its information block.
  int32_t GetKAIDinfo(QXDIDinfo* pIDInfo, PrinterInfo* printerInfo) override;
  int32_t Func_QXU4CheckPrinter(QXDStatusInfo* pStInfo, const QXDIDinfo* pIDInfo) override;
  // The 23 family keeps no such parameters: accepted without touching the printer.
  int32_t Func_QXU4SetPrintParameter2(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4WarningPaperRest(QX4PaperRest* pPaperRest, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) override;
  // 160 bytes: four entries of five 8-byte records.
  int32_t Func_QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) override;
  // Asks the shared job list to print (value not 0) or give up (0) the deck's held layout sheet.
  int32_t Func_QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo) override;

  // The send-image-print slot: checks and registers the job, copies it into a print data and starts
  // its thread. 0 means the thread runs and the job's result comes through the callback.
  int32_t Func_QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                  const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                  int32_t nJid, const QXDIDinfo* pIDInfo) override;

  // The thread procedure of a job (its argument is the job's CPrintData); always 0.
  static unsigned PrintThreadA(void* printData);
  // The values the thread's last action hands to the callback.
  struct CallbackValues {
    PrintCompletionCallback callback = nullptr;
    int32_t errCode = 0;
    int16_t printFlag = 0;
    int32_t usbNo = 0;  // the caller's, not the device's slot
    int32_t jobNo = 0;
    int32_t copyNumber = 0;
  };
  // Runs the stages of the job and removes it from the shared job list.
  void PrintThreadMain(CPrintData* data, CallbackValues* values);
  // The engine of the job's printer series, new for its thread; none when memory runs out.
  static CDllFunc23* CreateThreadEngine(const CPrintData& data);
  // Builds the context from the job's print data, then PrepareJobContext.
  void InitJobContext(CPrintData* data, PrintJobContext* context);

  // The stages both builds run: waiting to start; the print-end check; the clean-up.
  bool DoPreProc1(PrintJobContext* context);
  // The first stage of an image of a sheet once its colours are converted: each build's own path.
  bool DoPreProc1_SheetJob(PrintJobContext* context, QXDBandImageParams* band);
  bool DoPrintEndCheckProc(PrintJobContext* context);
  void DoPostProc(PrintJobContext* context);
  bool DoPreProc2_ForcedPrint(PrintJobContext* context);
  // The matte band for a print of `size`: 12 rows taller unless the size is (1864, 1218) or (1864, 2454).
  int32_t GetMatteImage(const qx::QXImageSize* size, QXDBandImageParams* out, const qx::MatteSpec& spec);
  // Bit 0 of the last flag byte of the printer's shared information, read without lock.
  static bool IsLayoutDisabled(int32_t usbNo);
  // The job's 24-bit image (its band or sheet) through the image effect into the 48-bit band; the
  // 24-bit pixels are freed then. False with the step's error in the context.
  bool ProcessImage(PrintJobContext* context, const QXDBandImageParams& image);
  // Checks the printer until the job's deck can take it, then sends the job's 48-bit band with its
  // header and any matte plane (printFlag 1 once sent). False with the step's error in the context.
  bool SendJobData(PrintJobContext* context);
  // The print size the printer is asked about before the job is sent, as the print-size slot gives it.
  uint32_t PrintSizeToCheck(const QXAPrinterParams& params);
  // Repeats every 500 ms until the deciding deck is idle and the printer can take the job (102
  // past timeOut; kNoTimeOut never ends).
  int32_t CheckStatusBeforeSendImage(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter23* printer,
                                     const QXAPrinterParams* params, const QXAImageEffectParams* effect,
                                     int32_t deckSel, uint32_t timeOut);
  int32_t SendImagePrint(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter23* printer, const QXDBandImageParams* band,
                         const QXDBandImageParams* matte, const QXAPrinterParams* params,
                         const QXAImageEffectParams* effect, int32_t matteType, int32_t deckSel,
                         uint16_t printerJobNo, uint32_t subModelValue, uint8_t reverseFlag, uint8_t skipFlag);

  // The device's slot of a record listed for the current model: the decks of the dual unit are
  // listed 32 and 64 slots above it.
  int32_t GetPhysicalUsbNo(const QXDIDinfo& record) const;
  bool IsDualUnit() const { return (modelCode & kDualUnitMark) != 0; }

  // Reads the information block of deck `deckSel`, opening the bulk pipes for the read when they
  // are not open (openTimeout ms, or one attempt for 0). With `wake` the printer is woken first and
  // asked until its busy mark clears (203 past kWakeUpTimeout).
  static int32_t GetPrinterInfo(CUSBPrinterCtrlBaseMtx* port, CUSBPrinter23* printer, int32_t deckSel,
                                PrinterInfoBlock23* info, uint32_t openTimeout, bool wake);
  // The block was read from a printer of the current model.
  bool CheckPrinterID(const PrinterInfoBlock23& info) const;
  // The result code of the deck's status (deck 2's for deck 2, else deck 1's); `status` optional.
  static int32_t CheckPrinterStatus(const PrinterInfoBlock23& info, int32_t deck, QXDStatusInfo* status);
  // The device check of the engine's model on the port; the time-out is for a build that opens the
  // printer's control channel for it.
  int32_t CheckModelDevice(CUSBPrinterCtrlBaseMtx* port, int16_t printerID, uint32_t timeOut) const;

  // Gives the engine the port and command set of a job's transfer, once: checks the device at
  // idInfo.usbNo (a device slot) and its model. On failure `errCode` holds the step's code.
  bool PreparePrinter(const QXDIDinfo& idInfo, int32_t& errCode);
  // Whether the printer can take a job now, from the two decks' six status bytes (`status`: deck 1's,
  // then deck 2's), the three answers of the size check and, when `idle` is given, the decks' idle
  // states (the deciding deck's goes to *idle).
  int32_t GetPrinterError(int32_t deckSel, const uint8_t* status, const uint8_t* sizeResult, int32_t* idle) const;

  // Low byte: the model character the printer reports; kDualUnitMark for the dual-deck unit.
  uint32_t modelCode = 0;
  // 0 both decks (the unit, or a single printer's only deck), 1 or 2; the job's group number.
  uint32_t deck = 0;
  uint32_t subModel = 0;  // 0..3, for the print header
  uint32_t options = 0;   // bit 1: the image effect decides reverse and skip
  const char* lutFileName = "QX23D_COL.lut";
  const char* effectCsvName1 = "QX23_01.csv";
  const char* effectCsvName2 = "QX23_02.csv";
  const char* effectCsvName3 = "QX23_03.csv";
  const char* effectCsvName4 = nullptr;
  // The job's, set by its print thread.
  int16_t usbNo = -1;
  int16_t printerID = -1;
  int32_t jobNo = -1;
  int32_t jobSeqId = -1;
  // A job's transfer objects, from PreparePrinter until the job ends.
  std::unique_ptr<CUSBPrinterCtrlBaseMtx> port;
  std::unique_ptr<CUSBPrinter23> printer;
  QXDBandImageParams band16{};  // the job's 48-bit band
  std::unique_ptr<qx::CImageFilter> imageFilter;

 protected:
  // For the engines derived from this one.
  explicit CDllFunc23(int16_t family);

  // The device-ID block of the line whose devices `lineDevice` names (the printer id their USB ids
  // give, or in a build that knows one row of USB ids their product id), then the member `printerID`
  // from `models` with `optionsValue`. Other ids change nothing else.
  void SetLineModel(uint16_t lineDevice, const char* modelText, std::span<const LineModel> models,
                    int16_t printerID, uint32_t optionsValue);
  // The engines whose layout tables a build that composes layouts keeps.
  enum class LayoutOf { k23, kR85, k41 };
  // Gives the engine its layout table where the build composes layouts; the build that composes only
  // two-image sheets keeps none.
  void UseLayoutTable(LayoutOf engine);
  // The member `printerID` of `models`, with `optionsValue`; other ids change nothing.
  void SelectLineModel(std::span<const LineModel> models, int16_t printerID, uint32_t optionsValue);
  // The printer id of the block's model character; the dual unit is the next id when `dualFollows`.
  static int16_t PrinterIDFromModelChar(const PrinterInfoBlock23* info, std::span<const LineModelChar> chars,
                                        bool dualFollows);


  // Where a query stopped, for the operations that say so in the log.
  enum class QueryStep { kUsbNo, kDeviceID, kOpen, kInfo, kPrinterID };

  // One query's link to the printer and the block it read; the port closes with it.
  struct QuerySession {
    std::optional<CUSBPrinterCtrlBaseMtx> port;
    CUSBPrinter23 printer;
    PrinterInfoBlock23 info{};
  };

  // The road every query shares: the record's model, its device slot, the device check, optionally
  // the bulk pipes held for the whole query (`holdPipes`), and the block (woken first with `wake`)
  // of a printer of that model. 0, or the failing step's code with `failed` naming the step.
  int32_t OpenQuery(const QXDIDinfo& record, bool holdPipes, bool wake, QuerySession& session,
                    QueryStep* failed = nullptr);
  // A query answered from the block alone: a missing output or record is refused, and
  // answer(block, deck) fills the output.
  template <class Answer>
  int32_t AnswerFromBlock(const void* out, const QXDIDinfo* pIDInfo, bool wake, Answer answer) {
    if (out == nullptr || pIDInfo == nullptr) return Error_FuncParamError;
    QuerySession session;
    if (const int32_t result = OpenQuery(*pIDInfo, false, wake, session); result != Error_NoError) return result;
    answer(session.info, static_cast<int32_t>(deck));
    return Error_NoError;
  }

 protected:
  // What a checked submission hands to SubmitJob.
  struct JobSubmission {
    int32_t slot;  // the device's
    const QXAPrinterParams* params;
    const QXDBandImageParams* band;
    const QXAImageEffectParams* effect;  // may be null
    int32_t memClear;
    PrintCompletionCallback callback;
    int32_t nJid;
    const QXDIDinfo* pIDInfo;
    // The deck's media code, in the build whose jobs carry it.
    [[no_unique_address]] MemberIf<BuildProfile::kDeckMediaPerJob, uint8_t, 4> deckMediaCode{};
  };
  // Registers the checked job through `registerJob` (kind, sequence id out), copies it into a print
  // data of its own and starts its thread; whatever fails after the registration is undone. Failures
  // are logged behind `errorPrefix`.
  int32_t SubmitJob(const JobSubmission& job, const char* errorPrefix,
                    const std::function<bool(const int32_t* kind, int32_t* seqId)>& registerJob);
  // The build's own step between the checks and SubmitJob: asks the printer at record.usbNo whether
  // it can take the job on deck `deckSel` and submits it with the build's registration.
  int32_t CheckPrinterAndSubmit(const QXDIDinfo& record, JobSubmission job, int32_t deckSel, const char* errorPrefix);

  // The virtual slots the class adds, in each build's order, with the layout path they serve: the full
  // build's multi-image layouts, the second build's two-image sheet.
 public:
  QX_FULL_BUILD_ONLY(
      int32_t Func_QXU4GetTotalPrintCount2(int32_t* count, const QXDIDinfo* pIDInfo) override;
      // Kind 0: serial number reported on USB; kind 1: initial setting P; kind 5: sleep time in minutes.
      int32_t Func_QXU4ChangeInitialSetting(int32_t settingKind, int32_t settingValue, int32_t* pChanged,
                                            const QXDIDinfo* pIDInfo) override;

      // Slot 24: the layout row the parameters ask for, or none.
      virtual const LayoutRow* GetLayoutInfo(const QXAPrinterParams* params);
      // Slot 25: polls the printer until the job has printed; its result.
      virtual int32_t WaitForPrintEnd(PrintJobContext* context);
      // Slot 26: the 3D LUT file and the caller's LUT over the band, in place.
      virtual int32_t DoColorConvert(QXDBandImageParams* band, const QXAImageEffectParams* piep);)
  QX_SECOND_BUILD_ONLY(
      // Slot 15: the serial-number setting (byte 24 of the block) and initial setting P (byte 25), each
      // 0 or 128; only what differs from the printer's is sent, and *pChanged says whether anything was.
      int32_t Func_QXU4ChangeInitialSetting(int32_t setting1, int32_t setting2, int32_t* pChanged,
                                            const QXDIDinfo* pIDInfo) override;

      // Slot 16: whether the parameters ask for a two-image sheet of a size this engine composes.
      virtual bool GetLayoutInfo(const QXAPrinterParams* params);)
  // Slots 27 to 29 (17 to 19 in the second build).
  // Colour conversion, then the 8-bit to 16-bit effect into band16, with the reverse and skip
  // decisions when their flags are given. contrast: three values or none.
  virtual int32_t DoImageEffect(QXDBandImageParams* band24, QXDBandImageParams* band16,
                                const QXAPrinterParams* params, const QXAImageEffectParams* piep,
                                const int16_t* contrast, int16_t* printModeOut, uint8_t* reverseFlag,
                                uint8_t* skipFlag);
  // The printer id the block's model character and deck count name; -1 when unknown.
  virtual int16_t GetPrinterIDFromInfo(const PrinterInfoBlock23* info);
  // The device-ID block, and for an id of the family its model code, deck and sub-model.
  virtual void SetPrinterModel(int16_t printerID);
  QX_FULL_BUILD_ONLY(
      // Slot 30: the print size the printer is asked about, (width, height) with the width in the low
      // half. Returns `out`.
      virtual uint32_t* GetPrintSizeCode(uint32_t* out, const QXAPrinterParams* params);)
  QX_SECOND_BUILD_ONLY(
      // Slot 20: the print size the printer is asked about, (width, height) with the width in the low
      // half. Returns `out`.
      virtual uint32_t* GetPrintSize(uint32_t* out, const QXAPrinterParams* params);
      // Slot 21: where the images of the parameters' sheet go.
      virtual KGx2Layout GetKGx2Layout(const QXAPrinterParams* params);)
  // Slots 31 to 33 (22 to 24 in the second build).
  // 0 without a matte pass, else the matte type 1 or 2.
  virtual int32_t GetMatteType(const QXAImageEffectParams* piep);
  // The model's matte file of that type and its size; false when it has none.
  virtual bool GetMatteFileName(int32_t matteType, char* name, size_t nameSize, uint32_t* size);
  // Nothing in these engines.
  virtual void PrepareJobContext(PrintJobContext* context);
  QX_FULL_BUILD_ONLY(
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
      // Before a job is registered: whether the printer at record.usbNo (a device slot) can take a print
      // of setP's size on deck `deckSel` now. A printer that is only busy answers 0 with *busy 1. `info`
      // receives the block read.
      int32_t CheckPrinter(const QXDIDinfo* record, const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                           int32_t deckSel, int32_t* busy, PrinterInfoBlock23* info);

      // The engine's layout table (5 rows here; the derived engines set their own).
      LayoutTable layoutTable;)
  QX_SECOND_BUILD_ONLY(
      // Slot 25: whether the job is the first image of a sheet (*first) or its partner, from the deck's
      // held group.
      virtual bool CheckKGx2Type(PrintJobContext* context, bool* first);
      // Slot 26: a job of its own: gives up the deck's held image and enters the print list.
      virtual bool DoPreProc1_NormalJob(PrintJobContext* context);
      // Slot 27: a held image waits for its sheet; other jobs pass.
      virtual bool DoPreProc2(PrintJobContext* context);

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
      // A held image that ends on its own leaves no file behind; a partner that took it deleted it
      // already, and no other job holds the group before this one leaves it.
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
      bool IsSize(const QXAPrinterParams& params, int sizeIndex) const;)
};

QX_PRINTCTL_END
