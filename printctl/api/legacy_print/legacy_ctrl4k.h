// The 4k-series controller steps that the print threads of series 5 to 13 share.
#pragma once

#include <cstdint>

#include "api/legacy_print/legacy_job.h"
#include "profile/build_profile.h"
#include "engines/print_data.h"
#include "link/series4k/usb_printer_ctrl4k.h"

QX_PRINTCTL_BEGIN

// The job's controller (kept in ctrl4k), its port open and the printer checked to be the job's:
// 0, 202 ("MemoryAlloc7"), the port's error ("OpenPort") or 201 ("CheckIdInfo462").
int32_t OpenJobCtrl4k(CPrintData& job, CUSBPrinterCtrl4k** ctrl, const LegacyTrace& trace);
// The printer's status when it lets a print go on (0 or a warning), else the status as a failure.
int32_t StatusLetsJobGoOn(CUSBPrinterCtrl4k& ctrl, const char* step, const LegacyTrace& trace,
                          int32_t* printerState = nullptr);
// Waits until the printer shows a state a print can start in: 0, the status as a failure, or 102
// ("WaitBeforeJob3") when it shows none within the wait.
int32_t WaitPrinterReady(CUSBPrinterCtrl4k& ctrl, const LegacyTrace& trace);
// Room in the printer's memory for the job, from the memory flags `wms0` read before its data go
// out; with `jobNumbers` also a printer job number it may take. 0 or 102.
int32_t CheckMemoryRules(const CPrintData& job, uint16_t wms0, int32_t usedFrames, bool jobNumbers,
                         const LegacyTrace& trace);
// The job's effect record for the parameter pages, which need one: a job without one sends the
// defaults (`defaults` holds them).
const QXAImageEffectParams* EffectRecordForPages(const CPrintData& job, QXAImageEffectParams* defaults);
// The memory clear the caller asked for, with the pause the printer needs after it whatever its
// outcome: 0 or the last error.
int32_t ClearMemoryIfAsked(const CPrintData& job, CUSBPrinterCtrl4k& ctrl, const LegacyTrace& trace);
// Hands the caller's callback to the controller as its progress function for the print-end wait.
void SetProgress(const CPrintData& job, CUSBPrinterCtrl4k& ctrl, int32_t sheets);
// A printer job number for the job's print-end wait, kept in `state` and given to the controller.
void TakePrinterJobNo(const CPrintData& job, CUSBPrinterCtrl4k& ctrl, bool shareable, LegacyJobState& state);
// Follows the print to its end with the caller's callback told of each sheet; false with the
// controller's last error.
bool FollowPrintEnd(const CPrintData& job, CUSBPrinterCtrl4k& ctrl, uint16_t before, uint16_t after);

QX_PRINTCTL_END
