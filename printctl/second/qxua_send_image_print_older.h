// The older series' road of the second build's send-image-print exports: the export checks and
// registers the job itself and starts the series' print thread.
#pragma once

#include <cstdint>

#include "build_profile.h"
#include "pelvant.h"

QX_PRINTCTL_BEGIN

// How the job is registered: mode 1 in any of the printer's three job slots, mode 2 in the first two
// only, taking the printer's whole memory unless `sendOnPrn` is set.
inline constexpr int32_t kSendImagePrintMode1 = 1;
inline constexpr int32_t kSendImagePrintMode2 = 2;

int32_t SendImagePrintOlderSeries(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                  const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                  int32_t nJid, const QXDIDinfo* pIDInfo, int32_t mode, int32_t sendOnPrn);

QX_PRINTCTL_END
