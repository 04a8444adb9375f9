/*
 * Tests the record checks, the versioned size and copy of the records, and the formatters that
 * print them. Most tests are tables: each case takes a record from PrinterParams or DefaultEffect,
 * sets the fields it names, and compares the check's answer with the expected one; the case name
 * labels any failure. The build profile decides at compile time which cases are added and which
 * tests are skipped. Records copied into blocks that end early show that a check reads no field
 * beyond the record's version.
 */
#include "engines/record_checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engines/engine_test_support.h"
#include "link/qxa_record_versions.h"
#include "link/record_formatters.h"

namespace qx::testing {
namespace {

using printctl::CheckQXAImageEffectParams;
using printctl::CheckQXAPrinterParams;
using printctl::CheckQXDBandImageParams;
using printctl::BuildProfile;

constexpr bool kRecordsOfSecondBuild = BuildProfile::kIsSecond;

// The field of the print record that only one build checks: the full build's sorter flag (reserved2),
// the second build's layout count (multiCut, with flags1 0x20).
template <class Params>
void SetCheckedBuildField(Params& p, int16_t value) {
  // Being a template over the record lets the other build's branch be discarded unchecked, so it
  // may name a field this build's record lacks; in a plain function both branches would have to
  // compile.
  if constexpr (kRecordsOfSecondBuild) {
    p.multiCut = value;
  } else {
    p.reserved2 = value;
  }
}

// The cases probe each rule at its edges. Size 0 x 0 passes because zero is even and not negative.
// Printers 45 and 50 take odd sizes, and printer 0, the default, does not. The count is held to at
// most 680 or exactly 0xFFFF only while flags1 bit 0x01 is set: with flags 0x21, 0xFFFE is
// refused; with 0x20 or 0, 681 is accepted.
TEST(CheckQXAPrinterParams, AcceptsAndRefusesByVersionSizeCountAndSorterFlag) {
  struct Case {
    const char* name;
    uint32_t ver;
    uint32_t flags1;
    int16_t width, height;
    uint16_t printCount;
    int16_t buildField;  // SetCheckedBuildField
    int16_t printerID;
    bool valid;
  };
  // The shared cases all set the build field to 0, which passes in both builds: as multiCut it is
  // within 0..10, and as reserved2 it is one of 0 and 1. So in the shared cases only the size, the
  // count or the version can refuse the record.
  std::vector<Case> cases = {
      {"good", 100, 0, 1200, 1800, 1, 0, 31, true},
      {"version 99", 99, 0, 1200, 1800, 1, 0, 31, false},
      {"zero size", 100, 0, 0, 0, 1, 0, 31, true},
      {"negative width", 100, 0, -2, 1800, 1, 0, 31, false},
      {"negative height", 100, 0, 1200, -2, 1, 0, 31, false},
      {"odd width", 100, 0, 1201, 1800, 1, 0, 31, false},
      {"odd height", 100, 0, 1200, 1801, 1, 0, 31, false},
      {"odd width, printer 45", 100, 0, 1201, 1800, 1, 0, 45, true},
      {"odd width, printer 50", 100, 0, 1201, 1801, 1, 0, 50, true},
      {"limited count 680", 100, 1, 1200, 1800, 680, 0, 31, true},
      {"limited count 0xFFFF", 100, 1, 1200, 1800, 0xFFFF, 0, 31, true},
      {"limited count 681", 100, 1, 1200, 1800, 681, 0, 31, false},
      {"limited count 0xFFFE", 100, 0x21, 1200, 1800, 0xFFFE, 0, 31, false},
      {"unlimited count 681", 100, 0x20, 1200, 1800, 681, 0, 31, true},
      {"count 681 unlimited by flags", 103, 0, 1230, 1800, 681, 0, 31, true},
      {"odd width without a printer", 103, 0, 1231, 1800, 1, 0, 0, false},
  };
  // With flags1 bit 0x20 set, multiCut must lie in 0..10 or be exactly 65, so 11 and -1 are
  // refused. Without the bit, multiCut is not looked at.
  if constexpr (kRecordsOfSecondBuild) {
    cases.insert(cases.end(), {
        {"layout 65", 103, 0x20, 1230, 1800, 1, 65, 0, true},
        {"layout 10", 103, 0x20, 1230, 1800, 1, 10, 0, true},
        {"layout 11", 103, 0x20, 1230, 1800, 1, 11, 0, false},
        {"layout -1", 103, 0x20, 1230, 1800, 1, -1, 0, false},
        {"multiCut 11 without the flag", 103, 0, 1230, 1800, 1, 11, 0, true},
    });
  } else {
    // reserved2 is read only from version kQXAVersionTexts on. These cases expect that version to
    // lie above 150 and at or below 200: there, reserved2 must be 0 or 1.
    cases.insert(cases.end(), {
        {"sorter flag 5 before version 200", 150, 0, 1200, 1800, 1, 5, 31, true},
        {"sorter flag 5 from version 200", 200, 0, 1200, 1800, 1, 5, 31, false},
        {"sorter flag 1 from version 200", 214, 0, 1200, 1800, 1, 1, 31, true},
        {"sorter flag -1 from version 200", 200, 0, 1200, 1800, 1, -1, 31, false},
    });
  }
  for (const Case& c : cases) {
    // Only flags1, printCount and the build field are overwritten; every other field keeps the
    // value PrinterParams gives it.
    QXAPrinterParams p = PrinterParams(c.ver, c.width, c.height);
    p.flags1 = c.flags1;
    p.printCount = c.printCount;
    SetCheckedBuildField(p, c.buildField);
    EXPECT_EQ(c.valid, CheckQXAPrinterParams(&p, c.printerID)) << c.name;
  }
  // A null record is refused before any field is read.
  EXPECT_FALSE(CheckQXAPrinterParams(nullptr, 31));
}

// sharpness0 accepts -1, 0..9, 256..261, 507..512 and 528, and the cases sit on both sides of each
// edge, e.g. 255/256, 261/262, 506/507, 512/513. gamma's upper end is 260, or 261 from
// kEffectVersionGammaTable on, which these cases place at 102.
TEST(CheckQXAImageEffectParams, EachSelectionIsHeldToItsRange) {
  struct Case {
    const char* name;
    uint32_t ver;
    int16_t QXAImageEffectParams::*field;
    int16_t value;
    bool valid;
  };
  using E = QXAImageEffectParams;
  constexpr int16_t kFirstMode = BuildProfile::kFirstPrintMode;
  constexpr int16_t kLastMode = BuildProfile::kLastPrintMode;
  // Each case changes one field of DefaultEffect(ver), and the accepted cases show that the rest
  // of that record passes. A refusal is therefore due to the changed field alone.
  std::vector<Case> cases = {
      {"ColorTabel 257", 100, &E::ColorTabel, 257, true},
      {"ColorTabel 260", 100, &E::ColorTabel, 260, true},
      {"ColorTabel 256", 100, &E::ColorTabel, 256, false},
      {"ColorTabel 261", 100, &E::ColorTabel, 261, false},
      {"DLLColorTabel 0", 100, &E::DLLColorTabel, 0, true},
      {"DLLColorTabel 2", 100, &E::DLLColorTabel, 2, true},
      {"DLLColorTabel 3", 100, &E::DLLColorTabel, 3, false},
      {"DLLColorTabel -2", 100, &E::DLLColorTabel, -2, false},
      {"ContrastTabel 258", 100, &E::ContrastTabel, 258, true},
      {"ContrastTabel 259", 100, &E::ContrastTabel, 259, false},
      {"ContrastTabel 0", 100, &E::ContrastTabel, 0, false},
      {"sharpness0 0", 100, &E::sharpness0, 0, true},
      {"sharpness0 9", 100, &E::sharpness0, 9, true},
      {"sharpness0 10", 100, &E::sharpness0, 10, false},
      {"sharpness0 255", 100, &E::sharpness0, 255, false},
      {"sharpness0 256", 100, &E::sharpness0, 256, true},
      {"sharpness0 261", 100, &E::sharpness0, 261, true},
      {"sharpness0 262", 100, &E::sharpness0, 262, false},
      {"sharpness0 506", 100, &E::sharpness0, 506, false},
      {"sharpness0 507", 100, &E::sharpness0, 507, true},
      {"sharpness0 512", 100, &E::sharpness0, 512, true},
      {"sharpness0 513", 100, &E::sharpness0, 513, false},
      {"sharpness0 528", 100, &E::sharpness0, 528, true},
      {"sharpness0 -2", 100, &E::sharpness0, -2, false},
      {"sharpness1 5", 100, &E::sharpness1, 5, true},
      {"sharpness1 6", 100, &E::sharpness1, 6, false},
      {"sharpness1 -2", 100, &E::sharpness1, -2, false},
      {"gamma 257", 100, &E::gamma, 257, true},
      {"gamma 260", 100, &E::gamma, 260, true},
      {"gamma 256", 100, &E::gamma, 256, false},
      {"gamma 261 at version 101", 101, &E::gamma, 261, false},
      {"gamma 261 at version 102", 102, &E::gamma, 261, true},
      {"gamma 262 at version 106", 106, &E::gamma, 262, false},
      {"printMode first", 100, &E::printMode, kFirstMode, true},
      {"printMode last", 100, &E::printMode, kLastMode, true},
      {"printMode before the first", 100, &E::printMode, kFirstMode - 1, false},
      {"printMode past the last", 100, &E::printMode, kLastMode + 1, false},
      {"printMode 0", 100, &E::printMode, 0, false},
      {"linesharpness 7 at version 100 (not read)", 100, &E::linesharpness, 7, true},
      {"linesharpness 7 at version 101", 101, &E::linesharpness, 7, false},
      {"linesharpness 6 at version 101", 101, &E::linesharpness, 6, true},
      {"linesharpness -2 at version 105", 105, &E::linesharpness, -2, false},
      {"gamma 262 at version 102", 102, &E::gamma, 262, false},
  };
  // The second build holds the over-coat mode to its range from version 103; the full build passes it on.
  constexpr bool checksOvercoat = kRecordsOfSecondBuild;
  // Version 102 is below the version at which overcoatMode is first checked, so 7 passes in both
  // builds. From version 103 only the second build holds the field to -1 or 257..259, so 7 and 260
  // fail there.
  cases.insert(cases.end(), {
      {"any overcoatMode at version 102", 102, &E::overcoatMode, 7, true},
      {"overcoatMode 7 at version 103", 103, &E::overcoatMode, 7, !checksOvercoat},
      {"overcoatMode 259 at version 103", 103, &E::overcoatMode, 259, true},
      {"overcoatMode 260 at version 103", 103, &E::overcoatMode, 260, !checksOvercoat},
  });
  for (const Case& c : cases) {
    QXAImageEffectParams e = DefaultEffect(c.ver);
    e.*c.field = c.value;
    EXPECT_EQ(c.valid, CheckQXAImageEffectParams(&e)) << c.name;
  }
  // A version below kQXAMinVersion refuses the record, whatever its fields hold.
  QXAImageEffectParams old = DefaultEffect(99);
  EXPECT_FALSE(CheckQXAImageEffectParams(&old));
  EXPECT_FALSE(CheckQXAImageEffectParams(nullptr));
}

// The version must be strictly above the minimum: at 100 the result is false even with bit 0x800
// set. At 101, flags1 0x20 alone is not enough.
TEST(RecordChecks, AMultiPanelPrintNeedsAVersionAbove100AndItsFlag) {
  QXAPrinterParams p = PrinterParams(103, 1230, 1800);
  p.flags1 = 0x800;
  EXPECT_TRUE(printctl::IsMultiPanelPrint(&p));
  p.ver = 100;
  EXPECT_FALSE(printctl::IsMultiPanelPrint(&p));
  p.ver = 101;
  p.flags1 = 0x20;
  EXPECT_FALSE(printctl::IsMultiPanelPrint(&p));
  EXPECT_FALSE(printctl::IsMultiPanelPrint(nullptr));
}

// The end of a print record of a version before the later fields: the full build's version 150 ends
// before its texts, the second build's version 100 after multiCut.
template <class Params>
constexpr size_t EarlyPrintRecordEnd() {
  // A template for the same reason as SetCheckedBuildField, since each branch names a field of
  // only one build's record.
  if constexpr (kRecordsOfSecondBuild) {
    return offsetof(Params, multiCut) + sizeof(int16_t);
  } else {
    return offsetof(Params, text1);
  }
}

// A caller's record of an older version may end where that version's fields end; nothing past them is
// read (the sanitizer build sees a read past the block).
TEST(RecordChecks, ReadOnlyTheFieldsOfTheRecordsVersion) {
  QXAPrinterParams p = PrinterParams(kRecordsOfSecondBuild ? 100 : 150, 1200, 1800);
  auto shortParams = ExactCopy(&p, EarlyPrintRecordEnd<QXAPrinterParams>());
  EXPECT_TRUE(CheckQXAPrinterParams(reinterpret_cast<const QXAPrinterParams*>(shortParams.get()), 31));

  QXAImageEffectParams e = DefaultEffect(100);
  // Version 100 ends before linesharpness, which the check reads only from
  // kEffectVersionLineSharpness on, so the block stops right before it.
  auto shortEffect = ExactCopy(&e, offsetof(QXAImageEffectParams, linesharpness));
  EXPECT_TRUE(CheckQXAImageEffectParams(reinterpret_cast<const QXAImageEffectParams*>(shortEffect.get())));
}

// For a width of 4, a row of 24-bit pixels is 12 bytes: a stride of 11 is refused, 12 or 16 is
// accepted, and a negative stride is measured by its magnitude. In 32 bits, 3 x 0x55555556 =
// 0x100000002 wraps to 2, which a stride of 4 would cover; in 64 bits the product is far larger
// than 4, so the band is refused.
TEST(CheckQXDBandImageParams, RefusesBandsWhosePixelsCannotBeWalked) {
  uint8_t pixels[64] = {};
  struct Case {
    const char* name;
    uint8_t* base;
    int32_t rowBytes;
    QXRect bounds;
    bool valid;
  };
  // Bands whose pixel block reaches 4 GiB, e.g. 0x10000 x 0x10000 bytes, or a stride of INT32_MIN
  // over two rows, are addressable only with 64-bit pointers; on a 32-bit target the same cases
  // are expected to fail.
  constexpr bool k64Bit = sizeof(void*) == 8;
  const Case cases[] = {
      {"bottom-up", pixels, 12, {0, 0, 4, 5}, true},
      {"top-down", pixels, -12, {0, 0, 4, 5}, true},
      {"offset bounds", pixels, 12, {10, 20, 14, 25}, true},
      {"padded rows", pixels, 16, {0, 0, 4, 3}, true},
      {"no pixels", nullptr, 12, {0, 0, 4, 5}, false},
      {"zero stride", pixels, 0, {0, 0, 4, 5}, false},
      {"no width", pixels, 12, {4, 0, 4, 5}, false},
      {"no height", pixels, 12, {0, 5, 4, 5}, false},
      {"right left of left", pixels, 12, {4, 0, 0, 5}, false},
      {"bottom above top", pixels, 12, {0, 5, 4, 0}, false},
      // A stride shorter than a row of 24-bit pixels.
      {"stride one byte short", pixels, 11, {0, 0, 4, 5}, false},
      {"negative stride one byte short", pixels, -11, {0, 0, 4, 5}, false},
      {"stride of 8-bit pixels", pixels, 4, {0, 0, 4, 5}, false},
      // Sizes whose 32-bit products or differences would wrap.
      {"3 x width wraps to 2", pixels, 4, {0, 0, 0x55555556, 1}, false},
      {"width wraps", pixels, INT32_MAX, {INT32_MIN, 0, INT32_MAX, 1}, false},
      {"height wraps", pixels, 12, {0, INT32_MIN, 4, INT32_MAX}, false},
      {"stride INT32_MIN", pixels, INT32_MIN, {0, 0, 4, 2}, k64Bit},
      {"block of 4 GiB", pixels, 0x10000, {0, 0, 4, 0x10000}, k64Bit},
      {"block of 2^62 bytes", pixels, INT32_MAX, {0, 0, 4, INT32_MAX}, k64Bit},
  };
  for (const Case& c : cases) {
    const QXDBandImageParams band{c.base, c.rowBytes, c.bounds};
    EXPECT_EQ(c.valid, CheckQXDBandImageParams(&band)) << c.name;
  }
  // A null band is refused.
  EXPECT_FALSE(CheckQXDBandImageParams(nullptr));
}

// The second build's record of each version and its log text; the full build's record versions are read
// in versioned_records_test.cpp and its log text in link/record_formatters_test.cpp.
QXAImageEffectParams InitialisedEffect(uint32_t ver) {
  // InitImageEffectParams leaves the version at its value-initialised state, so the version is set
  // afterwards.
  QXAImageEffectParams e;
  printctl::InitImageEffectParams(&e);
  e.ver = ver;
  return e;
}

TEST(QxaRecordVersions, AnEffectRecordBelow104EndsBeforeItsTables) {
  if constexpr (!kRecordsOfSecondBuild) GTEST_SKIP() << "the full build's record has more versions";
  // A version-103 caller hands 40 bytes on the 32-bit target: the pointers behind them are not its.
  unsigned char bytes[sizeof(QXAImageEffectParams)];
  // 0x7F marks every byte past the copied head, so a copy that took bytes beyond the version's end
  // would show non-null table pointers.
  std::memset(bytes, 0x7F, sizeof bytes);
  const QXAImageEffectParams head = InitialisedEffect(103);
  std::memcpy(bytes, &head, offsetof(QXAImageEffectParams, pEffectTbl1));
  const auto* record = reinterpret_cast<const QXAImageEffectParams*>(bytes);
  // Version 103's size ends after overcoatMode, the last field before the tables. The copy
  // therefore keeps overcoatMode's -1 from the head and leaves both table pointers null.
  EXPECT_EQ(printctl::VersionedSize(record), offsetof(QXAImageEffectParams, overcoatMode) + sizeof(int16_t));
  const QXAImageEffectParams copy = printctl::VersionedCopy(record);
  EXPECT_EQ(copy.pEffectTbl1, nullptr);
  EXPECT_EQ(copy.pEffectTbl4, nullptr);
  EXPECT_EQ(copy.overcoatMode, -1);
  QXAImageEffectParams whole = InitialisedEffect(104);
  // From version 104 on, the versioned size is the whole record.
  EXPECT_EQ(printctl::VersionedSize(&whole), sizeof(QXAImageEffectParams));
}

// Fields of a later version stay 0 in the copy: at 101 and 102, inkSkip reads 0 although the
// source holds 3. Version 250 shows that any version above the last known one gets the full 36
// bytes.
TEST(QxaRecordVersions, APrintRecordEndsWithItsVersionsLastField) {
  if constexpr (!kRecordsOfSecondBuild) GTEST_SKIP() << "the full build's record has more versions";
  // Version 100 ends after multiCut (28 bytes); multipanel to reserved4 come with 101, inkSkip with 103.
  const struct {
    uint32_t ver;
    size_t size;
    int16_t multipanel, printOut, inkSkip;
  } cases[] = {
      {100, 28, 0, 0, 0}, {101, 34, 1, 2, 0}, {102, 34, 1, 2, 0}, {103, 36, 1, 2, 3}, {250, 36, 1, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ver);
    QXAPrinterParams p = PrinterParams(c.ver, 1230, 1800);
    p.printCount = 1;
    p.multipanel = 1;
    p.printOut = 2;
    p.inkSkip = 3;
    EXPECT_EQ(c.size, printctl::VersionedSize(&p));
    const QXAPrinterParams copy = printctl::VersionedCopy(&p);
    EXPECT_EQ(p.multiCut, copy.multiCut);
    EXPECT_EQ(c.multipanel, copy.multipanel);
    EXPECT_EQ(c.printOut, copy.printOut);
    EXPECT_EQ(c.inkSkip, copy.inkSkip);
  }
}

// Fifteen values come from fourteen names, because printPixel prints both sizes. flags1 0x21
// prints as 33, printCount 0xFFFF prints unsigned as 65535, and multiCut prints signed as -3. A
// null record prints as NULL.
TEST(QxaRecordTexts, PrinterParamsPrintTheirFifteenValues) {
  if constexpr (!kRecordsOfSecondBuild) GTEST_SKIP() << "the full build's record has other fields";
  QXAPrinterParams p = PrinterParams(103, 1230, 1800);
  p.flags1 = 0x21;
  p.printCount = 0xFFFF;
  p.multiCut = -3;
  p.inkSkip = 2;
  char text[512];
  printctl::FormatQXAPrinterParams(&p, text, sizeof text);
  EXPECT_STREQ(text,
               "ver:103, flags1:33, reserved1:0, printPixel:(1230,1800), sidePrint:0, printCount:65535, overCoat:0, "
               "mirror:0, marginCut:0, multiCut:-3, multipanel:0, printOut:0, reserved4:0, inkSkip:2");
  printctl::FormatQXAPrinterParams(nullptr, text, sizeof text);
  EXPECT_STREQ(text, "NULL");
}

// InitialisedEffect leaves every selection at -1, and the null table pointers print as 0. Only
// gamma is changed, to show a set value.
TEST(QxaRecordTexts, EffectParamsPrintTheirThirteenValues) {
  if constexpr (!kRecordsOfSecondBuild) GTEST_SKIP() << "the full build's record has other fields";
  QXAImageEffectParams e = InitialisedEffect(104);
  e.gamma = 258;
  char text[512];
  printctl::FormatQXAImageEffectParams(&e, text, sizeof text);
  EXPECT_STREQ(text,
               "ver:104, ColorTabel:-1, DLLColorTabel:-1, ContrastTabel:-1, pContTbl:0, sharpness0:-1, "
               "pSharpnessTbl:0, sharpness1:-1, gamma:258, printMode:-1, linesharpness:-1, pGammaTbl:0, "
               "overcoatMode:-1");
}

// The log writer's buffers are fixed: a formatter stops at the size it is given.
TEST(RecordChecks, FormattersStayWithinTheirBuffer) {
  QXAPrinterParams p = PrinterParams(103, 1230, 1800);
  p.printCount = 1;
  const QXAImageEffectParams e = InitialisedEffect(104);
  // Each size, even 64, is shorter than either full text, so every call truncates. Size 1 must
  // give an empty string, and the '#' just past the given size must stay untouched.
  for (size_t size : {1u, 2u, 17u, 64u}) {
    SCOPED_TRACE(size);
    char text[80];
    std::memset(text, '#', sizeof text);
    printctl::FormatQXAPrinterParams(&p, text, size);
    EXPECT_EQ(std::strlen(text), size - 1);
    EXPECT_EQ(text[size], '#');
    std::memset(text, '#', sizeof text);
    printctl::FormatQXAImageEffectParams(&e, text, size);
    EXPECT_EQ(std::strlen(text), size - 1);
    EXPECT_EQ(text[size], '#');
  }
}

}  // namespace
}  // namespace qx::testing
