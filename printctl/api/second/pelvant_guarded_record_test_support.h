// The second build's records of each version, placed against an unreadable page.
#pragma once

#include <cstddef>

#include "engines/guarded_page_test_support.h"
#include "pelvant.h"

namespace qx::testing {

#define QX_TEST_FIELD_END(Record, field) (offsetof(Record, field) + sizeof(Record::field))

// Each version of the print-parameter record with the end of its last field: version 100 ends
// after multiCut (28 bytes).
inline constexpr RecordVersion kPrinterParamsVersions[] = {
    {100, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, multiCut))},
    {101, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, reserved4))},
    {103, RecordEnd<QXAPrinterParams>(QX_TEST_FIELD_END(QXAPrinterParams, inkSkip))},
};
// An image-effect record of a version up to 103 may end before the table pointers, not earlier.
inline constexpr RecordVersion kImageEffectParamsVersions[] = {
    {100, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, overcoatMode))},
    {104, RecordEnd<QXAImageEffectParams>(QX_TEST_FIELD_END(QXAImageEffectParams, pEffectTbl4))},
};

#undef QX_TEST_FIELD_END

}  // namespace qx::testing
