// Every reader of a caller's print record stops where the record's version ends: each record is
// placed against an unreadable page, so a read past its version crashes the test.
#include <gtest/gtest.h>

#include <string>

#include "engines/engine_test_support.h"
#include "engines/family23/dll_func23.h"
#include "engines/guarded_record_test_support.h"
#include "engines/print_data.h"
#include "engines/record_checks.h"
#include "link/qxa_record_versions.h"
#include "link/record_formatters.h"

namespace qx::testing {
namespace {

using printctl::CPrintData;

// For each version, the record is filled past its version and placed so that its readable bytes
// end exactly at v.end. Every reader below must then take only the fields that version has, or the
// test crashes.
TEST(VersionedRecords, PrintParametersAreReadOnlyAsFarAsTheirVersion) {
  GuardedRecord guard;
  ASSERT_TRUE(guard.ready());
  const char text[] = "order";
  for (const RecordVersion& v : kPrinterParamsVersions) {
    SCOPED_TRACE(v.ver);
    QXAPrinterParams full = PrinterParams(v.ver, 40, 20);
    full.printCount = 2;
    full.text1 = text;
    full.multipanel = 1;
    full.border = 7;
    const QXAPrinterParams* placed = guard.Place(full, v.end);

    char line[2048];
    printctl::FormatQXAPrinterParams(placed, line, sizeof line);
    EXPECT_NE(std::string::npos, std::string(line).find("printPixel:(40,20), sidePrint:0, printCount:2")) << line;
    EXPECT_TRUE(printctl::CheckQXAPrinterParams(placed, 31));

    const QXAPrinterParams copy = printctl::VersionedCopy(placed);
    // multipanel is copied from version 210 on, and border from 214 on; older versions get 0 for
    // both.
    EXPECT_EQ(v.ver >= 210 ? 1 : 0, copy.multipanel);
    EXPECT_EQ(v.ver >= 214 ? 7 : 0, copy.border);

    CPrintData data;
    ASSERT_EQ(0, data.SetPrinterParams_A(placed));
    EXPECT_EQ(20, data.printerParamsA.printPixel[1]);
    const char* copied = data.printerParamsA.text1;
    // text1 is copied only from version 200 on; before that the copy holds no text.
    EXPECT_EQ(v.ver >= 200 ? std::string(text) : std::string(), copied != nullptr ? copied : "");

    printctl::CDllFunc23 engine;
    uint32_t size = 0;
    // The size code packs the width into the low 16 bits and the height above them: 40 | 20 << 16.
    EXPECT_EQ(40u | 20u << 16, *engine.GetPrintSizeCode(&size, placed));
    EXPECT_EQ(nullptr, engine.GetLayoutInfo(placed));
  }
}

TEST(VersionedRecords, ImageEffectsAreReadOnlyAsFarAsTheirVersion) {
  GuardedRecord guard;
  ASSERT_TRUE(guard.ready());
  for (const RecordVersion& v : kImageEffectParamsVersions) {
    SCOPED_TRACE(v.ver);
    QXAImageEffectParams full = DefaultEffect(v.ver);
    full.printMode = 258;
    full.linesharpness = 3;
    full.overcoatMode = 259;
    full.autoContrast = 5;
    const QXAImageEffectParams* placed = guard.Place(full, v.end);

    char line[2048];
    printctl::FormatQXAImageEffectParams(placed, line, sizeof line);
    EXPECT_NE(std::string::npos, std::string(line).find("printMode:258")) << line;
    EXPECT_TRUE(printctl::CheckQXAImageEffectParams(placed));

    CPrintData data;
    ASSERT_EQ(0, data.SetImageEffectParams_A(placed, 15));
    // Line sharpness is read from version 101 on and gives -1 before it; autoContrast is read from
    // version 106 on.
    EXPECT_EQ(v.ver >= 101 ? 3 : -1, data.GetLineSharpness());
    EXPECT_EQ(v.ver >= 106 ? 5 : 0, data.effectParamsA.autoContrast);

    printctl::CDllFunc23 engine;
    // The matte type comes from fields that exist only from version 103 on, so older records give
    // 0.
    EXPECT_EQ(v.ver >= 103 ? 2 : 0, engine.GetMatteType(placed));
  }
}

}  // namespace
}  // namespace qx::testing
