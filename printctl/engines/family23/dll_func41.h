// The engine of model 41 (printer series 17, in the second build 16). It is an R85 engine (and carries
// the R85 family number) with its own models, colour, effect and matte files, layout table (in the
// second build its two-image sizes) and image effect: the effect decides the reverse flag from the
// print mode and the skip flag from the job's ink-skip request, and a two-up print of the second mode
// whose region qualifies is processed again with a fourth table.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "engines/family23/dll_func_r85.h"

QX_PRINTCTL_BEGIN

class CDllFunc41 : public CDllFuncR85 {
 public:
  CDllFunc41();
  ~CDllFunc41() override;

  int32_t DoImageEffect(QXDBandImageParams* band24, QXDBandImageParams* band16, const QXAPrinterParams* params,
                        const QXAImageEffectParams* piep, const int16_t* contrast, int16_t* printModeOut,
                        uint8_t* reverseFlag, uint8_t* skipFlag) override;
  int16_t GetPrinterIDFromInfo(const PrinterInfoBlock23* info) override;
  void SetPrinterModel(int16_t printerID) override;
  bool GetMatteFileName(int32_t matteType, char* name, size_t nameSize, uint32_t* size) override;

  // The second build's two-image sheet's slots, with the engine's own sizes; in the full build the
  // engine's layout table serves the R85 engine's layout slots.
  QX_SECOND_BUILD_ONLY(bool GetLayoutInfo(const QXAPrinterParams* params) override;
                       uint32_t* GetPrintSize(uint32_t* out, const QXAPrinterParams* params) override;
                       KGx2Layout GetKGx2Layout(const QXAPrinterParams* params) override;)
};

QX_PRINTCTL_END
