// The records the pattern is sent with, filled alike for either library's record types (each
// library's .cpp instantiates it with its own); fields not set here are 0.
#pragma once

#include <cstdint>
#include <cstring>

#include "qx_records.h"

namespace qx::tool {

struct PatternRecordVersions {
  uint32_t printer;  // QXAPrinterParams.ver
  uint32_t flags1;
  uint32_t effect;  // QXAImageEffectParams.ver
};

template <class PrinterParams, class EffectParams>
void FillPatternRecords(const QXDBandImageParams& band, PatternRecordVersions versions, PrinterParams* params,
                        EffectParams* effect) {
  std::memset(params, 0, sizeof *params);
  params->ver = versions.printer;
  params->flags1 = versions.flags1;
  params->printPixel[0] = static_cast<int16_t>(band.bounds.right);
  params->printPixel[1] = static_cast<int16_t>(band.bounds.bottom);
  params->printCount = 1;
  params->overCoat = 1;
  std::memset(effect, 0, sizeof *effect);
  effect->ver = versions.effect;
  effect->ColorTabel = -1;
  effect->DLLColorTabel = -1;
  effect->ContrastTabel = -1;
  effect->sharpness0 = 4;
  effect->gamma = -1;
  effect->printMode = 257;
  effect->overcoatMode = 257;
}

}  // namespace qx::tool
