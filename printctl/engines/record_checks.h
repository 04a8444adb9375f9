// Checks of the caller's print records, applied by every print path before a job is accepted, and
// the empty state of an image-effect record. The checks only answer valid or not; the caller picks
// the result code and the log text.
#pragma once

#include <cstdint>

#include "build_profile.h"
#include "fendral.h"

QX_PRINTCTL_BEGIN

// Version, print size (even unless the printer takes odd sizes), copy limit and sorter flag. Only the
// fields of the record's version are read.
bool CheckQXAPrinterParams(const QXAPrinterParams* params, int16_t printerID);
// Version and the range of every selection field the record's version carries.
bool CheckQXAImageEffectParams(const QXAImageEffectParams* piep);
// Pixels, a stride that holds a row of 24-bit pixels, non-empty bounds, and a pixel block whose size
// this process can address.
bool CheckQXDBandImageParams(const QXDBandImageParams* band);

// Version 0 (no record), every selection -1, no tables, the later switches 0.
void InitImageEffectParams(QXAImageEffectParams* piep);

// The copy limit of a print-parameter record: at most this many, or kUnlimitedPrintCount.
inline constexpr uint16_t kMaxPrintCount = 680;
inline constexpr uint16_t kUnlimitedPrintCount = 0xFFFF;

// Record versions from which the later fields are present. A caller's record of an older version may
// end before them, so they are read only from these versions on.
inline constexpr uint32_t kQXAMinVersion = 100;
inline constexpr uint32_t kQXAVersionTexts = 200;       // text1, text2; reserved2 must be 0 or 1
inline constexpr uint32_t kQXAVersionMultipanel = 210;
inline constexpr uint32_t kQXAVersionPrintOut = 211;
inline constexpr uint32_t kQXAVersionInkSkip = 212;
inline constexpr uint32_t kQXAVersionPrintSize = 213;   // printSize to cutlist2
inline constexpr uint32_t kQXAVersionCutList = 214;     // cutlist3 to border
inline constexpr uint32_t kEffectVersionLineSharpness = 101;
inline constexpr uint32_t kEffectVersionGammaTable = 102;  // pGammaTbl, and gamma 261
inline constexpr uint32_t kEffectVersionOvercoat = 103;
// overcoatMode values that ask for a matte finish: of the first and the second kind.
inline constexpr int16_t kOvercoatMatte1 = 258;
inline constexpr int16_t kOvercoatMatte2 = 259;
inline constexpr uint32_t kEffectVersionEffectTables = 104;
inline constexpr uint32_t kEffectVersionBackOverCoat = 105;  // backOverCoat, sharpnessH, sharpnessV
inline constexpr uint32_t kEffectVersionLut = 106;           // lut, autoContrast

QX_PRINTCTL_END
