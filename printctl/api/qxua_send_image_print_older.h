// The older series' road of QXUASendImagePrint: the export checks and registers the job itself and
// starts the series' print thread.
#pragma once

#include <cstdint>

#include "build_profile.h"
#include "fendral.h"

QX_PRINTCTL_BEGIN

int32_t SendImagePrintOlderSeries(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                  const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                  int32_t nJid, const QXDIDinfo* pIDInfo);

QX_PRINTCTL_END
