// The second build's print records: their checks, version reads and log formatters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/record_formatters.h"
#include "link/qxa_record_versions.h"
#include "engines/record_checks.h"

namespace qx::printctl {
namespace {

// Tests the standalone checks, the version-aware size and copy helpers, and the log formatters for
// QXAPrinterParams and QXAImageEffectParams. The check tests start from one valid record and apply
// one named change per case through a function pointer. They then compare the check's verdict,
// with SCOPED_TRACE naming the case that failed. The version tests show each record's readable
// length growing with its version, and a copy that stops at that length. The formatter tests pin
// the exact text, the null case and truncation to the buffer's size.
QXAPrinterParams ValidPrinterParams() {
  QXAPrinterParams p{};
  p.ver = 103;
  p.printPixel[0] = 1230;
  p.printPixel[1] = 1800;
  p.printCount = 1;
  return p;
}

QXAImageEffectParams DefaultEffectParams(uint32_t ver) {
  QXAImageEffectParams e;
  InitImageEffectParams(&e);
  e.ver = ver;
  return e;
}

// One check case: a name for the trace, a change applied to a fresh valid record, and the expected
// verdict. The lambdas capture nothing, so they convert to the plain function pointer.
struct PrinterParamsCase {
  const char* name;
  void (*change)(QXAPrinterParams&);
  bool valid;
};

TEST(SecondRecordChecksTest, PrinterParamsAreCheckedWithoutAPrinter) {
  // Width and height must be even and non-negative, and version 99 fails. Flag 0x1 fails a count
  // of 681 yet passes 0xFFFF. Flag 0x20 passes multiCut 10 and 65 but fails 11 and -1, and without
  // that flag multiCut 11 passes.
  const PrinterParamsCase cases[] = {
      {"valid", [](QXAPrinterParams&) {}, true},
      {"version 99", [](QXAPrinterParams& p) { p.ver = 99; }, false},
      {"odd height", [](QXAPrinterParams& p) { p.printPixel[1] = 1801; }, false},
      {"odd width", [](QXAPrinterParams& p) { p.printPixel[0] = 1231; }, false},
      {"negative width", [](QXAPrinterParams& p) { p.printPixel[0] = -2; }, false},
      {"count 681 unlimited by flags", [](QXAPrinterParams& p) { p.printCount = 681; }, true},
      {"count 680 limited", [](QXAPrinterParams& p) { p.flags1 = 0x1; p.printCount = 680; }, true},
      {"count 681 limited", [](QXAPrinterParams& p) { p.flags1 = 0x1; p.printCount = 681; }, false},
      {"count 0xFFFF limited", [](QXAPrinterParams& p) { p.flags1 = 0x1; p.printCount = 0xFFFF; }, true},
      {"layout 65", [](QXAPrinterParams& p) { p.flags1 = 0x20; p.multiCut = 65; }, true},
      {"layout 10", [](QXAPrinterParams& p) { p.flags1 = 0x20; p.multiCut = 10; }, true},
      {"layout 11", [](QXAPrinterParams& p) { p.flags1 = 0x20; p.multiCut = 11; }, false},
      {"layout -1", [](QXAPrinterParams& p) { p.flags1 = 0x20; p.multiCut = -1; }, false},
      {"multiCut 11 without the flag", [](QXAPrinterParams& p) { p.multiCut = 11; }, true},
  };
  for (const PrinterParamsCase& c : cases) {
    SCOPED_TRACE(c.name);
    QXAPrinterParams p = ValidPrinterParams();
    c.change(p);
    EXPECT_EQ(CheckQXAPrinterParams(&p), c.valid);
  }
  // A null record is reported invalid.
  EXPECT_FALSE(CheckQXAPrinterParams(nullptr));
}

struct EffectParamsCase {
  const char* name;
  uint32_t ver;
  void (*change)(QXAImageEffectParams&);
  bool valid;
};

TEST(SecondRecordChecksTest, EffectParamsRangesFollowTheVersion) {
  // Each case starts from InitImageEffectParams' defaults and moves one value across a range edge.
  // Gamma 261 fails at 101 but passes at 102, where 262 fails. overcoatMode is unchecked at 102;
  // at 103, 259 passes while 7 and 260 fail. linesharpness 7 passes at 100 and fails at 101.
  const EffectParamsCase cases[] = {
      {"defaults", 100, [](QXAImageEffectParams&) {}, true},
      {"version 99", 99, [](QXAImageEffectParams&) {}, false},
      {"gamma 261 at 101", 101, [](QXAImageEffectParams& e) { e.gamma = 261; }, false},
      {"gamma 261 at 102", 102, [](QXAImageEffectParams& e) { e.gamma = 261; }, true},
      {"gamma 262 at 102", 102, [](QXAImageEffectParams& e) { e.gamma = 262; }, false},
      {"any overcoat at 102", 102, [](QXAImageEffectParams& e) { e.overcoatMode = 7; }, true},
      {"overcoat 7 at 103", 103, [](QXAImageEffectParams& e) { e.overcoatMode = 7; }, false},
      {"overcoat 259 at 103", 103, [](QXAImageEffectParams& e) { e.overcoatMode = 259; }, true},
      {"overcoat 260 at 103", 103, [](QXAImageEffectParams& e) { e.overcoatMode = 260; }, false},
      {"line sharpness 7 at 100", 100, [](QXAImageEffectParams& e) { e.linesharpness = 7; }, true},
      {"line sharpness 7 at 101", 101, [](QXAImageEffectParams& e) { e.linesharpness = 7; }, false},
      {"print mode 256", 100, [](QXAImageEffectParams& e) { e.printMode = 256; }, false},
      {"print mode 261", 100, [](QXAImageEffectParams& e) { e.printMode = 261; }, true},
      {"print mode 262", 100, [](QXAImageEffectParams& e) { e.printMode = 262; }, false},
      {"DLL table 2", 100, [](QXAImageEffectParams& e) { e.DLLColorTabel = 2; }, true},
      {"DLL table 3", 100, [](QXAImageEffectParams& e) { e.DLLColorTabel = 3; }, false},
      {"colour table 260", 100, [](QXAImageEffectParams& e) { e.ColorTabel = 260; }, true},
      {"colour table 256", 100, [](QXAImageEffectParams& e) { e.ColorTabel = 256; }, false},
      {"contrast 259", 100, [](QXAImageEffectParams& e) { e.ContrastTabel = 259; }, false},
      {"sharpness0 528", 100, [](QXAImageEffectParams& e) { e.sharpness0 = 528; }, true},
      {"sharpness0 513", 100, [](QXAImageEffectParams& e) { e.sharpness0 = 513; }, false},
      {"sharpness0 10", 100, [](QXAImageEffectParams& e) { e.sharpness0 = 10; }, false},
      {"sharpness1 6", 100, [](QXAImageEffectParams& e) { e.sharpness1 = 6; }, false},
  };
  for (const EffectParamsCase& c : cases) {
    SCOPED_TRACE(c.name);
    QXAImageEffectParams e = DefaultEffectParams(c.ver);
    c.change(e);
    EXPECT_EQ(CheckQXAImageEffectParams(&e), c.valid);
  }
  EXPECT_FALSE(CheckQXAImageEffectParams(nullptr));
}

// A multi-panel print needs flag 0x800 at version 101 or above: version 100 fails, and flag 0x20
// in its place fails.
TEST(SecondRecordChecksTest, AMultiPanelPrintNeedsVersion101AndItsFlag) {
  QXAPrinterParams p = ValidPrinterParams();
  p.flags1 = 0x800;
  EXPECT_TRUE(IsMultiPanelPrint(&p));
  p.ver = 100;
  EXPECT_FALSE(IsMultiPanelPrint(&p));
  p.ver = 101;
  p.flags1 = 0x20;
  EXPECT_FALSE(IsMultiPanelPrint(&p));
  EXPECT_FALSE(IsMultiPanelPrint(nullptr));
}

TEST(SecondRecordVersionsTest, AnEffectRecordBelow104EndsBeforeItsTables) {
  // A version-103 caller hands 40 bytes on the 32-bit target: the pointers behind them are not its.
  unsigned char bytes[sizeof(QXAImageEffectParams)];
  // Bytes past the version-103 head hold 0x7F. Any pointer the copy took from them would be
  // non-null, and any int16 would read 0x7F7F.
  std::memset(bytes, 0x7F, sizeof bytes);
  const QXAImageEffectParams head = DefaultEffectParams(103);
  std::memcpy(bytes, &head, offsetof(QXAImageEffectParams, pEffectTbl1));
  const auto* record = reinterpret_cast<const QXAImageEffectParams*>(bytes);
  // For 103 the readable length ends right after overcoatMode, a 2-byte int16.
  EXPECT_EQ(VersionedSize(record), offsetof(QXAImageEffectParams, overcoatMode) + sizeof(int16_t));
  const QXAImageEffectParams copy = VersionedCopy(record);
  EXPECT_EQ(copy.pEffectTbl1, nullptr);
  EXPECT_EQ(copy.pEffectTbl4, nullptr);
  EXPECT_EQ(copy.overcoatMode, -1);
  QXAImageEffectParams whole = DefaultEffectParams(104);
  // Only a version-104 record is read at its full size.
  EXPECT_EQ(VersionedSize(&whole), sizeof(QXAImageEffectParams));
}

TEST(SecondRecordVersionsTest, APrintRecordEndsWithItsVersionsLastField) {
  // Version 100 ends after multiCut (28 bytes); multipanel to reserved4 come with 101, inkSkip with 103.
  const struct {
    // The sizes go 28, 34, 36. Three int16 fields add 6 bytes at 101, and inkSkip adds 2 at 103.
    // Version 250 is read like 103.
    uint32_t ver;
    size_t size;
    int16_t multipanel, printOut, inkSkip;
  } cases[] = {
      {100, 28, 0, 0, 0}, {101, 34, 1, 2, 0}, {102, 34, 1, 2, 0}, {103, 36, 1, 2, 3}, {250, 36, 1, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ver);
    QXAPrinterParams p = ValidPrinterParams();
    p.ver = c.ver;
    p.multipanel = 1;
    p.printOut = 2;
    p.inkSkip = 3;
    EXPECT_EQ(c.size, VersionedSize(&p));
    // Fields beyond the version's length come back 0 in the copy, not the source's 1, 2 and 3.
    const QXAPrinterParams copy = VersionedCopy(&p);
    EXPECT_EQ(p.multiCut, copy.multiCut);
    EXPECT_EQ(c.multipanel, copy.multipanel);
    EXPECT_EQ(c.printOut, copy.printOut);
    EXPECT_EQ(c.inkSkip, copy.inkSkip);
  }
}

TEST(SecondRecordFormattersTest, PrinterParamsPrintTheirFifteenValues) {
  QXAPrinterParams p = ValidPrinterParams();
  p.flags1 = 0x21;
  p.printCount = 0xFFFF;
  p.multiCut = -3;
  p.inkSkip = 2;
  char text[512];
  // flags1 prints in decimal (0x21 as 33), printCount as unsigned (0xFFFF as 65535), multiCut as
  // signed (-3), and printPixel as a pair.
  FormatQXAPrinterParams(&p, text, sizeof text);
  EXPECT_STREQ(text,
               "ver:103, flags1:33, reserved1:0, printPixel:(1230,1800), sidePrint:0, printCount:65535, overCoat:0, "
               "mirror:0, marginCut:0, multiCut:-3, multipanel:0, printOut:0, reserved4:0, inkSkip:2");
  FormatQXAPrinterParams(nullptr, text, sizeof text);
  EXPECT_STREQ(text, "NULL");
}

TEST(SecondRecordFormattersTest, EffectParamsPrintTheirThirteenValues) {
  QXAImageEffectParams e = DefaultEffectParams(104);
  e.gamma = 258;
  char text[512];
  // Null table pointers print as 0, so the defaults of version 104 give a fixed text.
  FormatQXAImageEffectParams(&e, text, sizeof text);
  EXPECT_STREQ(text,
               "ver:104, ColorTabel:-1, DLLColorTabel:-1, ContrastTabel:-1, pContTbl:0, sharpness0:-1, "
               "pSharpnessTbl:0, sharpness1:-1, gamma:258, printMode:-1, linesharpness:-1, pGammaTbl:0, "
               "overcoatMode:-1");
}

// The log writer's buffers are fixed: a formatter stops at the size it is given.
TEST(SecondRecordFormattersTest, FormattersStayWithinTheirBuffer) {
  const QXAPrinterParams p = ValidPrinterParams();
  const QXAImageEffectParams e = DefaultEffectParams(104);
  // Size 1 leaves room only for the terminator, while 17 and 64 are shorter than either text.
  // text[size] is the first byte the formatter may not touch, so its '#' must survive.
  for (size_t size : {1u, 2u, 17u, 64u}) {
    SCOPED_TRACE(size);
    char text[80];
    std::memset(text, '#', sizeof text);
    FormatQXAPrinterParams(&p, text, size);
    // A strlen of size − 1, e.g. 16 for 17, shows that the cut text is still terminated inside the
    // buffer.
    EXPECT_EQ(std::strlen(text), size - 1);
    EXPECT_EQ(text[size], '#');
    std::memset(text, '#', sizeof text);
    FormatQXAImageEffectParams(&e, text, size);
    EXPECT_EQ(std::strlen(text), size - 1);
    EXPECT_EQ(text[size], '#');
  }
}

}  // namespace
}  // namespace qx::printctl
