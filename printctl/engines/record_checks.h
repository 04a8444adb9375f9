// Checks of the caller's print records, applied by every print path before a job is accepted, and
// the empty state of an image-effect record. The checks only answer valid or not; the caller picks
// the result code and the log text.
#pragma once

#include <cstdint>

#include "profile/build_profile.h"
#include "profile/build_exports.h"
#include "link/qxa_record_versions.h"

QX_PRINTCTL_BEGIN

// Version, print size (even unless the printer takes odd sizes), copy limit and sorter flag (in the
// second build the layout count). Only the fields of the record's version are read. The second
// build's printers all take even sizes: its callers name none.
bool CheckQXAPrinterParams(const QXAPrinterParams* params, int16_t printerID = 0);
// Version and the range of every selection field the record's version carries.
bool CheckQXAImageEffectParams(const QXAImageEffectParams* piep);
// Whether the record asks for a multi-panel print of the second build: version above 100 and flags1
// bit 0x800.
bool IsMultiPanelPrint(const QXAPrinterParams* params);
// Pixels, a stride that holds a row of 24-bit pixels, non-empty bounds, and a pixel block whose size
// this process can address.
bool CheckQXDBandImageParams(const QXDBandImageParams* band);

// Version 0 (no record), every selection -1, no tables, the later switches 0.
void InitImageEffectParams(QXAImageEffectParams* piep);

// The copy limit of a print-parameter record: at most this many, or kUnlimitedPrintCount.
inline constexpr uint16_t kMaxPrintCount = 680;
inline constexpr uint16_t kUnlimitedPrintCount = 0xFFFF;

// overcoatMode values that ask for a matte finish: of the first and the second kind.
inline constexpr int16_t kOvercoatMatte1 = 258;
inline constexpr int16_t kOvercoatMatte2 = 259;

QX_PRINTCTL_END
