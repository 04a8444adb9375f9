// The last steps of a send-image-print export for the older series: the registered job's print data
// filled from the caller's records and its print thread started.
#pragma once

#include <cstdint>

#include "profile/build_exports.h"
#include "profile/build_profile.h"
#include "engines/print_data.h"
#include "platform/thread.h"

QX_PRINTCTL_BEGIN

// 0 once `thread` runs with the job; else the failure's code and its line: a record that cannot be
// copied, 1018 for no thread, 1 for a thread that cannot be started. The pages of series 10, 12 and
// 13 are copied onto a canvas of the print size.
int32_t FillAndStartLegacyJob(CPrintData& job, int16_t series, const QXAPrinterParams* setP,
                              const QXDBandImageParams* band, const QXAImageEffectParams* piep,
                              plat::ThreadProc thread);

// The registered job `jobSeqId` of `printer`, newly made, put on the print-data list with what the
// caller gave and started as FillAndStartLegacyJob does. A job that did not start is taken off the
// list and its registration deleted, so that nobody is called back for it.
int32_t ListAndStartLegacyJob(CPrintData* job, int32_t jobSeqId, PrintCompletionCallback pfncb,
                              const QXDIDinfo* printer, int32_t nJid, int32_t memClear, int16_t series,
                              const QXAPrinterParams* setP, const QXDBandImageParams* band,
                              const QXAImageEffectParams* piep, plat::ThreadProc thread);

QX_PRINTCTL_END
