// Where each version of the QXUA records ends: a row {first version not covered, bytes}.
#pragma once

#include <cstddef>
#include <cstdint>

#include "build_profile.h"
#include "link/qxa_record_versions.h"

QX_PRINTCTL_BEGIN

struct VersionEnd {
  uint32_t below;  // versions below this one
  size_t size;     // end after this many bytes
};

// The last row covers the latest version and every later one.
inline constexpr uint32_t kLatest = UINT32_MAX;

#define QX_FIELD_END(Record, field) (offsetof(Record, field) + sizeof(Record::field))

inline constexpr VersionEnd kPrinterParamsEnds[] = {
    {kQXAVersionTexts, QX_FIELD_END(QXAPrinterParams, reserved4)},
    {kQXAVersionMultipanel, QX_FIELD_END(QXAPrinterParams, text2)},
    {kQXAVersionPrintOut, QX_FIELD_END(QXAPrinterParams, multipanel)},
    {kQXAVersionInkSkip, QX_FIELD_END(QXAPrinterParams, printOut)},
    {kQXAVersionPrintSize, QX_FIELD_END(QXAPrinterParams, inkSkip)},
    {kQXAVersionCutList, QX_FIELD_END(QXAPrinterParams, cutlist2)},
    {kLatest, QX_FIELD_END(QXAPrinterParams, border)},
};

inline constexpr VersionEnd kImageEffectParamsEnds[] = {
    {kEffectVersionLineSharpness, QX_FIELD_END(QXAImageEffectParams, printMode)},
    {kEffectVersionGammaTable, QX_FIELD_END(QXAImageEffectParams, linesharpness)},
    {kEffectVersionOvercoat, QX_FIELD_END(QXAImageEffectParams, pGammaTbl)},
    {kEffectVersionEffectTables, QX_FIELD_END(QXAImageEffectParams, overcoatMode)},
    {kEffectVersionBackOverCoat, QX_FIELD_END(QXAImageEffectParams, pEffectTbl4)},
    {kEffectVersionLut, QX_FIELD_END(QXAImageEffectParams, sharpnessV)},
    {kLatest, QX_FIELD_END(QXAImageEffectParams, autoContrast)},
};

#undef QX_FIELD_END

QX_PRINTCTL_END
