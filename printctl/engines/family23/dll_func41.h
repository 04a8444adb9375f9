// The engine of model 41 (printer series 17, in the second build 16). It is an R85 engine (and carries
// the R85 family number) with its own models, colour, effect and matte files, layout table (in the
// second build its two-image sizes) and image effect: the effect decides the reverse flag from the
// print mode and the skip flag from the job's ink-skip request, and a two-up print of the second mode
// whose region qualifies is processed again with a fourth table.
//
// The slots only one build's engine overrides are the build's own piece
// (engines/family23/dll_func41_build_members.h, and the second build's of that name).
#pragma once

#include <cstdint>

#include "build_profile.h"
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

#include "engines/family23/dll_func41_build_members.h"
};

QX_PRINTCTL_END
