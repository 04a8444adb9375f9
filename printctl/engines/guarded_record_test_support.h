// The full build's records of each version, placed against an unreadable page.
#pragma once

#include <cstddef>

#include "engines/guarded_page_test_support.h"
#include "build_exports.h"

namespace qx::testing {

#define QX_TEST_FIELD_END(Record, field) (offsetof(Record, field) + sizeof(Record::field))

// Each version of the print-parameter record with the end of its last field.
inline constexpr RecordVersion kPrinterParamsVersions[] = {
    {100, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, reserved4))},
    {200, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, text2))},
    {210, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, multipanel))},
    {211, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, printOut))},
    {212, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, inkSkip))},
    {213, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, cutlist2))},
    {214, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, border))},
};
inline constexpr RecordVersion kImageEffectParamsVersions[] = {
    {100, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, printMode))},
    {101, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, linesharpness))},
    {102, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, pGammaTbl))},
    {103, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, overcoatMode))},
    {104, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, pEffectTbl4))},
    {105, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, sharpnessV))},
    {106, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, autoContrast))},
};

#undef QX_TEST_FIELD_END

}  // namespace qx::testing
