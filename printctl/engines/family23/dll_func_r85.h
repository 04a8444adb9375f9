// The engine of the R85 line (the printer series kFamily names), the model the position adjustment tool prints on,
// and the base of the 41 engine. It runs the 23 family's whole print path and differs in its models,
// colour and matte files, layout table, ink-skip and pre-heat operations, and in one rule: a held
// first image of a two-up sheet asks the printer how many sheets will be left and, on an odd count,
// prints alone at once instead of waiting for its partner. What one build's class has and the other's
// has not stands at the end of the class, marked for its build.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "profile/build_profile.h"
#include "engines/family23/dll_func23.h"

QX_PRINTCTL_BEGIN

class CDllFuncR85 : public CDllFunc23 {
 public:
  static constexpr int16_t kFamily = BuildProfile::kSeriesR85;

  // The pre-heat was refused: the deck it looked at reports a state.
  static constexpr int32_t kErrorDeckNotReady = 106;
  // No sheets are left for the held image's partner.
  static constexpr int32_t kErrorNoSheetsLeft = 1114;

  // The factory's engine: the exported operations use no colour file.
  CDllFuncR85();
  ~CDllFuncR85() override;

  // The ink-skip slot: out is two s16, the ink-skip states of deck 1 and deck 2 (a single deck's only).
  int32_t Func_QXU4CheckInkSkip(void* out, const QXDIDinfo* pIDInfo) override;
  int32_t Func_QXU4InkSkip(const QXDIDinfo* pIDInfo) override;
  // kErrorDeckNotReady when the deck looked at reports a state.
  int32_t Func_QXU4PreHeat(const QXDIDinfo* pIDInfo) override;

  // 261 reads the third effect file, every other mode the first.
  int32_t DoImageEffect(QXDBandImageParams* band24, QXDBandImageParams* band16, const QXAPrinterParams* params,
                        const QXAImageEffectParams* piep, const int16_t* contrast, int16_t* printModeOut,
                        uint8_t* reverseFlag, uint8_t* skipFlag) override;
  int16_t GetPrinterIDFromInfo(const PrinterInfoBlock23* info) override;
  void SetPrinterModel(int16_t printerID) override;
  bool GetMatteFileName(int32_t matteType, char* name, size_t nameSize, uint32_t* size) override;
  // The first of a sheet's images, like a job of its own, first waits until the deck's held group
  // is empty or ready (WaitForHeldGroup).
  bool DoPreProc1_NormalJob(PrintJobContext* context) override;
  // The remaining-media rule for a held image.
  bool DoPreProc2(PrintJobContext* context) override;

 protected:
  // The 23 engine's model lookup with the reverse/skip decisions on.
  void SetLineModel(uint16_t lineDevice, const char* modelText, std::span<const LineModel> models,
                    int16_t printerID);
  // The pattern of the model's matte files with the type, and their size; false for type 0.
  static bool FormatMatteFileName(const char* pattern, int16_t width, int16_t height, int32_t matteType,
                                  char* name, size_t nameSize, uint32_t* size);

  // A command for the engine's deck, sent after the query road on pipes held for it; with
  // `onlyWhenClear` only when the deck looked at reports nothing (kErrorDeckNotReady otherwise).
  using DeckCommand = bool (CUSBPrinter23::*)(CUSBPrinterCtrlBaseMtx*, int32_t);
  int32_t SendDeckCommand(const QXDIDinfo* pIDInfo, DeckCommand command, bool onlyWhenClear);

  // Until the deck's held group is empty or its ready mark is set, every 500 ms; false when the
  // group cannot be read.
  bool WaitForHeldGroup(PrintJobContext* context);
  // The sheets the printer will have left once every job it holds is printed, for the engine's
  // deck, over the transfer objects of PreparePrinter.
  int32_t GetMediaRemainAfterAllJobPrinted(uint16_t* remain);
  // DoPreProc2's steps before the held image waits for its sheet: once the print list's last job has
  // sent its data, the sheets left decide whether an image that `mayPrintAlone` goes alone now, and
  // otherwise the image is marked ready. Empty when the image is to wait, else the stage's result.
  std::optional<bool> ReadyHeldImage(PrintJobContext* context, bool mayPrintAlone);
  // DoPreProc2 fails with `code` and the step's line; or with the code a step left in the context, as
  // a failure without one must not end the job as a success.
  static bool FailPreProc2(PrintJobContext* context, int32_t code, const char* step);
  static bool FailPreProc2WithContextCode(PrintJobContext* context, const char* step);

  // The full build's print-thread constructor and layout slot; the second build's two-image sheet's
  // slots.
 public:
  QX_FULL_BUILD_ONLY(
      // A print thread's engine: the deck's media code picks the 3D colour file, the "H" media's for the
      // codes 0x10 to 0x1F.
      explicit CDllFuncR85(uint8_t deckMediaCode) : CDllFuncR85() {
        if (deckMediaCode >= 0x10 && deckMediaCode <= 0x1F) lutFileName = "QX85H_COL.lut";
      }

      // Waits first until the deck's held group is empty or ready (WaitForHeldGroup).
      bool CheckLayoutCount(PrintJobContext* context, int32_t* position) override;)
  QX_SECOND_BUILD_ONLY(
      bool GetLayoutInfo(const QXAPrinterParams* params) override;
      uint32_t* GetPrintSize(uint32_t* out, const QXAPrinterParams* params) override;
      KGx2Layout GetKGx2Layout(const QXAPrinterParams* params) override;
      // Waits first until the deck's held group is empty or ready (WaitForHeldGroup).
      bool CheckKGx2Type(PrintJobContext* context, bool* first) override;)
};

QX_PRINTCTL_END
