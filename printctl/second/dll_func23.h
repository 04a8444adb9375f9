// The second build's engine of the 23 family (printer series 14) and the base of its R85 and 41
// engines. The device operations are the full build's, answered from the printer's information block
// for the engine's deck; the device check reads the model from the device-ID text, and the family
// knows fewer printer ids. Where the full build composes several images on a layout sheet, these
// engines compose only the two-image sheet: two jobs of one small size in a row on one printer and
// deck go onto one sheet, which the printer cuts in two.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "build_profile.h"
#include "engines/dll_func.h"
#include "engines/family23/print_job_context.h"
#include "link/family23/printer_info_block23.h"
#include "link/family23/usb_printer23.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "pelvant.h"

namespace qx {
class CImageFilter;
struct MatteSpec;
struct QXImageSize;
}

QX_PRINTCTL_BEGIN

// Print sizes of the two-image sheets, by index: images, sheets and the sizes the printer is asked
// about.
inline constexpr int kKGx2SizeCount = 9;
inline constexpr int16_t kKGx2Sizes[kKGx2SizeCount][2] = {
    {1864, 1228}, {1864, 2730}, {1568, 1076}, {1568, 2128}, {1864, 2422},
    {1568, 2190}, {1864, 1218}, {1864, 2454}, {1864, 1346},
};

// Where a sheet's images go: the sheet's size index and the row at which the lower image begins.
struct KGx2Layout {
  int32_t sheetSizeIndex;
  int32_t secondImageOffset;
};

class CDllFunc23 : public CDllFunc {
 public:
  static constexpr int16_t kFamily = 14;
  // How long a woken printer may show its busy mark, and how often it is asked again.
  static constexpr uint32_t kWakeUpTimeout = 10000;
  static constexpr uint32_t kWakeUpPoll = 500;
  // The open and device-check time-out of the print path.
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
  // The family keeps no such parameters: accepted without touching the printer.
  int32_t Func_QXU4SetPrintParameter2(const QX4PrinterParams2* setP2, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4WarningPaperRest(QX4PaperRest* pPaperRest, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4CheckPaperRemain(QX4PaperRemain* pPaperRemain, const QXDIDinfo* pIDInfo) override;
  // The deck's counter of kind 0.
  int32_t Func_QXU4GetTotalPrintCount(int32_t* count, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetFWInfo(QX4FWInfo* pFWInfo, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4GetMediaType(QX4MediaInfo* pMediaInfo, const QXDIDinfo* pIDInfo) override;
  // Slot 9: checks and registers the job, copies it into a print data and starts its thread. 0 means
  // the thread runs and the job's result comes through the callback.
  int32_t Func_QXUASendImagePrint(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                  const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                  int32_t nJid, const QXDIDinfo* pIDInfo) override;
  // 160 bytes: four entries of five 8-byte records.
  int32_t Func_QXU4GetErrorHistory(void* pHistory, const QXDIDinfo* pIDInfo) override;
  // Asks the shared job list to print (value not 0) or give up (0) the deck's held image.
  int32_t Func_QXU3PrintOutorClear(int32_t value, const QXDIDinfo* pIDInfo) override;
  // Slot 15: the serial-number setting (byte 24 of the block) and initial setting P (byte 25), each
  // 0 or 128; only what differs from the printer's is sent, and *pChanged says whether anything was.
  int32_t Func_QXU4ChangeInitialSetting(int32_t setting1, int32_t setting2, int32_t* pChanged,
                                        const QXDIDinfo* pIDInfo) override;

  // Slot 16: whether the parameters ask for a two-image sheet of a size this engine composes.
  virtual bool GetLayoutInfo(const QXAPrinterParams* params);
  // Slot 17: colour conversion, then the 8-bit to 16-bit effect into band16, with the reverse and
  // skip decisions when their flags are given. contrast: three values or none.
  virtual int32_t DoImageEffect(QXDBandImageParams* band24, QXDBandImageParams* band16,
                                const QXAPrinterParams* params, const QXAImageEffectParams* piep,
                                const int16_t* contrast, int16_t* printModeOut, uint8_t* reverseFlag,
                                uint8_t* skipFlag);
  // Slot 18: the printer id the block's model character and deck count name; -1 when unknown.
  virtual int16_t GetPrinterIDFromInfo(const PrinterInfoBlock23* info);
  // Slot 19: the device-ID block, and for an id of the family its model code, deck and sub-model.
  virtual void SetPrinterModel(int16_t printerID);
  // Slot 20: the print size the printer is asked about, (width, height) with the width in the low
  // half. Returns `out`.
  virtual uint32_t* GetPrintSize(uint32_t* out, const QXAPrinterParams* params);
  // Slot 21: where the images of the parameters' sheet go.
  virtual KGx2Layout GetKGx2Layout(const QXAPrinterParams* params);
  // Slot 22: 0 without a matte pass, else the matte type 1 or 2.
  virtual int32_t GetMatteType(const QXAImageEffectParams* piep);
  // Slot 23: the model's matte file of that type and its size; false when it has none.
  virtual bool GetMatteFileName(int32_t matteType, char* name, size_t nameSize, uint32_t* size);
  // Slot 24: nothing in these engines.
  virtual void PrepareJobContext(PrintJobContext* context);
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

  // The 3D LUT file and the caller's LUT over the band, in place.
  int32_t DoColorConvert(QXDBandImageParams* band, const QXAImageEffectParams* piep);
  // The job's band (or composed sheet) into the 48-bit band.
  bool DoImageProc(PrintJobContext* context);
  // Checks the printer and sends the header, planes and matte plane.
  bool DoDataTransferProc(PrintJobContext* context);
  // Polls the printer until the job has printed; its result.
  int32_t WaitForPrintEnd(PrintJobContext* context);

  // The stages without a slot.
  bool DoPreProc1(PrintJobContext* context);
  bool DoPreProc1_KGx2_1stJob(PrintJobContext* context, QXDBandImageParams* band);
  bool DoPreProc1_KGx2_2ndJob(PrintJobContext* context, QXDBandImageParams* band);
  bool DoPreProc2_ForcedPrint(PrintJobContext* context);
  bool DoPrintEndCheckProc(PrintJobContext* context);
  void DoPostProc(PrintJobContext* context);
  // A white sheet of the context's sheet size; no image on it yet.
  bool CreateLayoutSheet(PrintJobContext* context);
  // Places the band on the sheet: the first one placed at the lower position, the next at the top.
  bool MakeLayout(PrintJobContext* context, const QXDBandImageParams* band);
  // Removes the context's temporary file.
  void DeleteTempFile(PrintJobContext* context);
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
  // The print size the printer is asked about before the job is sent: slot 20's.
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
  // The device check of the engine's model on the port, with the open time-out of the caller.
  int32_t CheckModelDevice(CUSBPrinterCtrlBaseMtx* port, int16_t printerID, uint32_t timeOut) const;

  // Before a job is registered: whether the printer at record.usbNo (a device slot) can take a print
  // of setP's size on deck `deckSel` now; a printer that is only busy takes it later.
  int32_t CheckPrinter(const QXDIDinfo* record, const QXAPrinterParams* setP, const QXAImageEffectParams* piep,
                       int32_t deckSel);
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

  // The device-ID block of the line (the maker's vendor id, `productId`, `modelText`), then the member
  // `printerID` from `models` with `optionsValue`. Other ids change nothing else.
  void SetLineModel(uint16_t productId, const char* modelText, std::span<const LineModel> models,
                    int16_t printerID, uint32_t optionsValue);
  // The member `printerID` of `models`, with `optionsValue`; other ids change nothing.
  void SelectLineModel(std::span<const LineModel> models, int16_t printerID, uint32_t optionsValue);
  // The printer id of the block's model character; the dual unit is the next id when `dualFollows`.
  static int16_t PrinterIDFromModelChar(const PrinterInfoBlock23* info, std::span<const LineModelChar> chars,
                                        bool dualFollows);
  // The held image's wait for its sheet: taken onto a partner's sheet, given up (false without an
  // error), or printed alone at once. `stage` and `forcedPrintStep` name the steps in the log.
  bool WaitForSheetOfHeldJob(PrintJobContext* context, const char* stage, const char* forcedPrintStep);
  // The job's own image printed at once: alone on a sheet, or as a plain print when the printer's
  // layouts are disabled. False with the error in the context.
  bool PlaceOwnImageAlone(PrintJobContext* context, const QXDBandImageParams* band);
  // The sizes of the engine's two-image sheets, for GetLayoutInfo and the size checks.
  bool IsSize(const QXAPrinterParams& params, int sizeIndex) const;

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
};

QX_PRINTCTL_END
