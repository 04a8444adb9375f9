// The log lines of the send-image-print exports: the arguments after their START line, and the
// failure lines of their core.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"

QX_PRINTCTL_BEGIN

// One line per argument at INFO, the records formatted whole ("NULL" for a missing one). The line of
// `sendOnPrn` follows memClear's when it is given.
void LogSendImagePrintArguments(const QXAPrinterParams* setP, const QXDBandImageParams* pBandImage,
                                const QXAImageEffectParams* piep, int32_t memClear, const int32_t* sendOnPrn,
                                PrintCompletionCallback pfncb, int32_t nJid, const QXDIDinfo* pIDInfo);

// Writes "SendImagePrintA Error : " and the formatted step at TRACE, and gives `code`.
int32_t RefuseSendImagePrint(int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));

QX_PRINTCTL_END
