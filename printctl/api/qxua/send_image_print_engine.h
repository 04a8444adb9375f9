// A send-image-print of a printer a model engine serves: handed to that engine, which starts the job.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

// The engine's answer (0 when the job's thread runs); 201, with the core's log line, when no engine is
// made for the record's printer id.
int32_t SendImagePrintThroughEngine(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                    const QXAImageEffectParams* piep, int32_t memClear, PrintCompletionCallback pfncb,
                                    int32_t nJid, const QXDIDinfo* pIDInfo);

QX_PRINTCTL_END
