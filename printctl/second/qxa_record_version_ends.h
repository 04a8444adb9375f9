// Where each version of the second build's QXUA records ends: a row {first version not covered, bytes}.
#pragma once

#include <cstddef>
#include <cstdint>

#include "build_profile.h"
#include "second/qxa_record_versions.h"

QX_PRINTCTL_BEGIN

struct VersionEnd {
  uint32_t below;  // versions below this one
  size_t size;     // end after this many bytes
};

// The last row covers the latest version and every later one.
inline constexpr uint32_t kLatest = UINT32_MAX;

#define QX_FIELD_END(Record, field) (offsetof(Record, field) + sizeof(Record::field))

// Version 100 ends after multiCut; multipanel, printOut and reserved4 come with 101, inkSkip with 103.
inline constexpr VersionEnd kPrinterParamsEnds[] = {
    {kQXAVersionMultipanel, QX_FIELD_END(QXAPrinterParams, multiCut)},
    {kQXAVersionInkSkip, QX_FIELD_END(QXAPrinterParams, reserved4)},
    {kLatest, QX_FIELD_END(QXAPrinterParams, inkSkip)},
};

// Up to version 103 the record ends before the four table pointers.
inline constexpr VersionEnd kImageEffectParamsEnds[] = {
    {kEffectVersionEffectTables, QX_FIELD_END(QXAImageEffectParams, overcoatMode)},
    {kLatest, QX_FIELD_END(QXAImageEffectParams, pEffectTbl4)},
};

#undef QX_FIELD_END

QX_PRINTCTL_END
