// The older series' road of the send-image-print exports: the export checks and registers the job
// itself and starts the series' print thread.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

// How the job is registered: mode 1 in any of the printer's three job slots, mode 2 (of the second
// build's second export) in the first two only, taking the printer's whole memory unless `sendOnPrn`
// is set. The full build registers in mode 1 only.
inline constexpr int32_t kSendImagePrintMode1 = 1;
inline constexpr int32_t kSendImagePrintMode2 = 2;

int32_t SendImagePrintOlderSeries(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                  const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                  int32_t nJid, const QXDIDinfo* pIDInfo, int32_t mode, int32_t sendOnPrn);

// The road of a job: the model engines' series hand it to the printer's engine, the older series are
// driven from here.
int32_t SendImagePrintA(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                        const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                        int32_t nJid, const QXDIDinfo* pIDInfo, int32_t mode, int32_t sendOnPrn);

QX_PRINTCTL_END
