// The build's records of each version, placed against an unreadable page.
#pragma once

#include <cstddef>

#include "engines/guarded_page_test_support.h"
#include "profile/build_exports.h"
#include "profile/build_profile.h"

namespace qx::testing {

#define QX_TEST_FIELD_END(Record, field) (offsetof(Record, field) + sizeof(Record::field))

// The full build's: each version of the print-parameter record with the end of its last field.
QX_FULL_BUILD_ONLY(inline constexpr RecordVersion kPrinterParamsVersions[] = {
    {100, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, reserved4))},
    {200, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, text2))},
    {210, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, multipanel))},
    {211, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, printOut))},
    {212, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, inkSkip))},
    {213, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, cutlist2))},
    {214, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, border))},
};)
QX_FULL_BUILD_ONLY(inline constexpr RecordVersion kImageEffectParamsVersions[] = {
    {100, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, printMode))},
    {101, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, linesharpness))},
    {102, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, pGammaTbl))},
    {103, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, overcoatMode))},
    {104, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, pEffectTbl4))},
    {105, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, sharpnessV))},
    {106, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, autoContrast))},
};)

// The second build's: its version 100 of the print parameters ends after multiCut (28 bytes), and an
// image-effect record of a version up to 103 may end before the table pointers, not earlier.
QX_SECOND_BUILD_ONLY(inline constexpr RecordVersion kPrinterParamsVersions[] = {
    {100, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, multiCut))},
    {101, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, reserved4))},
    {103, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, inkSkip))},
};)
QX_SECOND_BUILD_ONLY(inline constexpr RecordVersion kImageEffectParamsVersions[] = {
    {100, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, overcoatMode))},
    {104, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, pEffectTbl4))},
};)
QX_SECOND_BUILD_ONLY(static_assert(kPrinterParamsVersions[0].end == 28);)

#undef QX_TEST_FIELD_END

}  // namespace qx::testing
