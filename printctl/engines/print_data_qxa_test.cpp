/*
 * Tests how CPrintData copies the QXA print and image-effect records into the job and turns them
 * into 4-series and X-series print records. Most tests fill every field of a source record, call
 * the setter, and compare the job's copy field by field against the version that record declares.
 * Several let the caller's strings or tables go out of scope before checking, so that only the
 * job's own copies can still pass. Records cut short with ExactCopy check that no field past the
 * declared version's last one is read.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "engines/engine_test_support.h"
#include "engines/print_data.h"

namespace qx::testing {
namespace {

using printctl::CPrintData;
using printctl::kPrintDataBadArgument;

// Every 16-bit field of the print-parameter record after reserved4, with the version it comes with.
struct LaterField {
  // A member pointer, so one loop can set and check every later field without naming each of them
  // again.
  int16_t QXAPrinterParams::*field;
  uint32_t version;
};
using P = QXAPrinterParams;
const LaterField kLaterFields[] = {
    {&P::multipanel, 210}, {&P::printOut, 211},   {&P::inkSkip, 212},    {&P::printSize, 213},
    {&P::fixSW, 213},      {&P::flipside, 213},   {&P::cutType, 213},    {&P::cutlist1, 213},
    {&P::cutlist2, 213},   {&P::cutlist3, 214},   {&P::cutlist4, 214},   {&P::cutlist5, 214},
    {&P::cutlist6, 214},   {&P::cutlist7, 214},   {&P::cutlist8, 214},   {&P::margincut1, 214},
    {&P::margincut2, 214}, {&P::margincut3, 214}, {&P::margincut4, 214}, {&P::margincut5, 214},
    {&P::margincut6, 214}, {&P::margincut7, 214}, {&P::margincut8, 214}, {&P::rewind, 214},
    {&P::border, 214},
};

// A record with every field set to a value of its own.
QXAPrinterParams FullPrinterParams(uint32_t ver) {
  // Each field gets a value no other field has, so a field copied from the wrong source shows up
  // as a wrong number.
  QXAPrinterParams p = PrinterParams(ver, 1200, 1800);
  p.flags1 = 0x821;
  p.reserved1 = 77;
  p.sidePrint = 1;
  p.printCount = 3;
  p.overCoat = 4;
  p.mirror = 5;
  p.marginCut = 6;
  p.multiCut = 7;
  p.reserved2 = 1;
  p.reserved3 = 9;
  p.reserved4 = 10;
  int16_t value = 100;
  // The later fields get 100, 101, 102 and so on in table order; for example multipanel is 100 and
  // border is 124.
  for (const LaterField& f : kLaterFields) p.*f.field = value++;
  return p;
}

TEST(SetPrinterParams_A, CopiesTheFieldsOfTheRecordsVersionAndZeroesTheRest) {
  // The versions fall on each side of every threshold: 100 and 200 are below all of them, and 300
  // is above all of them.
  for (uint32_t ver : {100u, 200u, 210u, 211u, 212u, 213u, 214u, 300u}) {
    const QXAPrinterParams source = FullPrinterParams(ver);
    CPrintData data;
    // The setter returns 0 on success; the version goes into the failure message so the failing
    // case can be found.
    ASSERT_EQ(0, data.SetPrinterParams_A(&source)) << ver;
    const QXAPrinterParams& got = data.printerParamsA;
    EXPECT_EQ(ver, got.ver);
    EXPECT_EQ(0x821u, got.flags1);
    EXPECT_EQ(77u, got.reserved1);
    EXPECT_EQ(1200, got.printPixel[0]);
    EXPECT_EQ(1800, got.printPixel[1]);
    EXPECT_EQ(3, got.printCount);
    EXPECT_EQ(7, got.multiCut);
    // reserved4 is expected at every version listed here, 100 included.
    EXPECT_EQ(10, got.reserved4);
    for (const LaterField& f : kLaterFields) {
      // A field whose version is above the record's must be 0, not the source's value; for ver
      // 212, printSize (213) must be 0 while inkSkip (212) must be 103.
      EXPECT_EQ(ver >= f.version ? source.*f.field : 0, got.*f.field) << "version " << ver << " field of " << f.version;
    }
  }
  CPrintData data;
  // A null record is refused with kPrintDataBadArgument rather than dereferenced.
  EXPECT_EQ(kPrintDataBadArgument, data.SetPrinterParams_A(nullptr));
}

TEST(SetPrinterParams_A, TextsAreTheJobsOwnFromVersion200) {
  CPrintData data;
  {
    std::string first = "first line";
    std::string second = "second line";
    QXAPrinterParams p = PrinterParams(200, 2, 2);
    p.text1 = first.c_str();
    p.text2 = second.c_str();
    ASSERT_EQ(0, data.SetPrinterParams_A(&p));
    // Overwriting the caller's strings after the call must not change what the job holds.
    first.assign(first.size(), 'x');
    second.assign(second.size(), 'y');
    EXPECT_NE(first.c_str(), data.printerParamsA.text1);
  }
  // The strings were destroyed when the block closed, so these reads succeed only because the job
  // holds its own copies.
  EXPECT_STREQ("first line", data.printerParamsA.text1);
  EXPECT_STREQ("second line", data.printerParamsA.text2);

  // A later record replaces both: the second text is now absent.
  QXAPrinterParams p = PrinterParams(214, 2, 2);
  // text2 is left unset; CopyFullBuildFields resets both copies before copying, so the earlier
  // second text must not survive.
  p.text1 = "again";
  ASSERT_EQ(0, data.SetPrinterParams_A(&p));
  EXPECT_STREQ("again", data.printerParamsA.text1);
  EXPECT_EQ(nullptr, data.printerParamsA.text2);
}

// The copy stops at its bound, so a text that does not end within the caller's memory is not read past
// the bound (the sanitizer build sees a read past the block).
TEST(SetPrinterParams_A, TextCopiesAreBounded) {
  // The first text fills exactly the bound with no terminator, and the second runs 40 characters
  // past it; both copies must stop at the bound.
  const size_t bound = printctl::kMaxParamTextLength;
  std::unique_ptr<char[]> unterminated = std::make_unique<char[]>(bound);
  std::memset(unterminated.get(), 'a', bound);
  const std::string longText(bound + 40, 'b');
  QXAPrinterParams p = PrinterParams(200, 2, 2);
  p.text1 = unterminated.get();
  p.text2 = longText.c_str();
  CPrintData data;
  ASSERT_EQ(0, data.SetPrinterParams_A(&p));
  // strnlen stops at the bound, so the unterminated block becomes a terminated copy of bound
  // characters.
  EXPECT_EQ(std::string(bound, 'a'), data.printerParamsA.text1);
  EXPECT_EQ(std::string(bound, 'b'), data.printerParamsA.text2);
}

TEST(SetPrinterParams_A, RecordsBeforeVersion200AreReadOnlyToTheirLastField) {
  // Version 150 is below the text version, so the record is cut at text1, and none of text1, text2
  // or the later fields may be read.
  const QXAPrinterParams full = FullPrinterParams(150);
  auto shortRecord = ExactCopy(&full, offsetof(QXAPrinterParams, text1));
  CPrintData data;
  ASSERT_EQ(0, data.SetPrinterParams_A(reinterpret_cast<const QXAPrinterParams*>(shortRecord.get())));
  EXPECT_EQ(nullptr, data.printerParamsA.text1);
  EXPECT_EQ(0, data.printerParamsA.border);
  // reserved4 comes before text1 and is still copied; border falls in the cut-off part and stays
  // 0.
  EXPECT_EQ(10, data.printerParamsA.reserved4);
}

// An effect record of the given version with every field set and all six tables given.
struct CallerEffect {
  // Each table counts up from its start value, so entry i is start plus i; this is what the index
  // checks below rely on.
  std::unique_ptr<uint8_t[]> lut = CountingTable<uint8_t>(768, 1);
  std::unique_ptr<uint8_t[]> sharpness = CountingTable<uint8_t>(32, 50);
  std::unique_ptr<uint16_t[]> gamma = CountingTable<uint16_t>(768, 3000);
  std::unique_ptr<uint16_t[]> effect[4] = {CountingTable<uint16_t>(768, 4000), CountingTable<uint16_t>(768, 5000),
                                           CountingTable<uint16_t>(768, 6000), CountingTable<uint16_t>(768, 7000)};
  // Zero-initialised, so any field the constructor does not set is 0 in the record.
  QXAImageEffectParams record{};

  // Every field gets a value, the later ones included, so a version that ignores them proves they
  // were not read.
  explicit CallerEffect(uint32_t ver) {
    record.ver = ver;
    record.ColorTabel = 258;
    record.DLLColorTabel = 1;
    record.ContrastTabel = 257;
    record.pContTbl = lut.get();
    // 528 is the sharpness0 value at which the sharpness table is copied (see the next test).
    record.sharpness0 = 528;
    record.pSharpnessTbl = sharpness.get();
    record.sharpness1 = 3;
    record.gamma = 261;
    record.printMode = 260;
    record.linesharpness = 4;
    record.pGammaTbl = gamma.get();
    record.overcoatMode = 259;
    record.pEffectTbl1 = effect[0].get();
    record.pEffectTbl2 = effect[1].get();
    record.pEffectTbl3 = effect[2].get();
    record.pEffectTbl4 = effect[3].get();
    record.backOverCoat = 1;
    record.sharpnessH = 2;
    record.sharpnessV = 3;
    record.lut = 4;
    record.autoContrast = 5;
  }
};

TEST(SetImageEffectParams_A, CopiesTheFieldsAndTablesOfTheRecordsVersion) {
  for (uint32_t ver : {100u, 101u, 102u, 103u, 104u, 105u, 106u}) {
    CPrintData data;
    {
      CallerEffect caller(ver);
      ASSERT_EQ(0, data.SetImageEffectParams_A(&caller.record, 15)) << ver;
    }  // the caller's record and tables are gone
    const QXAImageEffectParams& e = data.effectParamsA;
    EXPECT_EQ(ver, e.ver);
    EXPECT_EQ(258, e.ColorTabel);
    EXPECT_EQ(1, e.DLLColorTabel);
    EXPECT_EQ(528, e.sharpness0);
    EXPECT_EQ(260, e.printMode);
    ASSERT_EQ(data.lutCopy.get(), e.pContTbl);
    // The cast matches the uint8_t wraparound of the counting table: entry 767 holds 768 reduced
    // modulo 256.
    EXPECT_EQ(static_cast<uint8_t>(1 + 767), e.pContTbl[767]);
    ASSERT_EQ(data.sharpnessTblCopy.get(), e.pSharpnessTbl);
    EXPECT_EQ(50 + 31, e.pSharpnessTbl[31]);
    // -1 is the job's starting value; a record older than the field's version leaves it at that
    // value.
    EXPECT_EQ(ver >= 101 ? 4 : -1, e.linesharpness) << ver;
    if (ver >= 102) {
      ASSERT_EQ(data.gammaTblCopy.get(), e.pGammaTbl);
      EXPECT_EQ(3000 + 767, e.pGammaTbl[767]);
    } else {
      // Below 102 no gamma copy exists and the record's pointer is null, not the caller's.
      EXPECT_EQ(nullptr, e.pGammaTbl);
      EXPECT_EQ(nullptr, data.gammaTblCopy);
    }
    EXPECT_EQ(ver >= 103 ? 259 : -1, e.overcoatMode) << ver;
    const uint16_t* tables[] = {e.pEffectTbl1, e.pEffectTbl2, e.pEffectTbl3, e.pEffectTbl4};
    const std::unique_ptr<uint16_t[]>* copies[] = {&data.effectTblCopy1, &data.effectTblCopy2, &data.effectTblCopy3,
                                                   &data.effectTblCopy4};
    for (int i = 0; i < 4; ++i) {
      if (ver >= 104) {
        ASSERT_EQ(copies[i]->get(), tables[i]) << i;
        EXPECT_EQ(4000 + 1000 * i + 767, tables[i][767]) << i;
      } else {
        EXPECT_EQ(nullptr, tables[i]) << ver << " " << i;
      }
    }
    // backOverCoat starts at -1, while sharpnessV, lut and autoContrast start at 0.
    EXPECT_EQ(ver >= 105 ? 1 : -1, e.backOverCoat) << ver;
    EXPECT_EQ(ver >= 105 ? 3 : 0, e.sharpnessV) << ver;
    EXPECT_EQ(ver >= 106 ? 4 : 0, e.lut) << ver;
    EXPECT_EQ(ver >= 106 ? 5 : 0, e.autoContrast) << ver;
  }
}

// The sharpness table is copied only when sharpness0 is 528 and a table is given; 528 with no
// table and a table with 257 both leave no copy.
TEST(SetImageEffectParams_A, SharpnessTableOnlyWithSelection528) {
  CPrintData data;
  CallerEffect caller(100);
  // With the LUT pointer null as well, no LUT copy is made.
  caller.record.pContTbl = nullptr;
  caller.record.pSharpnessTbl = nullptr;
  EXPECT_EQ(0, data.SetImageEffectParams_A(&caller.record, 15));
  EXPECT_EQ(nullptr, data.sharpnessTblCopy);
  EXPECT_EQ(nullptr, data.lutCopy);
  EXPECT_EQ(nullptr, data.effectParamsA.pSharpnessTbl);

  CPrintData other;
  CallerEffect given(100);
  given.record.sharpness0 = 257;
  EXPECT_EQ(0, other.SetImageEffectParams_A(&given.record, 15));
  EXPECT_EQ(nullptr, other.sharpnessTblCopy);
  EXPECT_EQ(nullptr, other.effectParamsA.pSharpnessTbl);

  // The null check comes after two successful calls, so an earlier record does not change how a
  // null is handled.
  EXPECT_EQ(kPrintDataBadArgument, other.SetImageEffectParams_A(nullptr, 15));
}

// A record of version 103 may end before the four effect-table pointers; none of them is read.
TEST(SetImageEffectParams_A, RecordsAreReadOnlyToTheirVersionsLastField) {
  CallerEffect caller(103);
  // The copy ends just before pEffectTbl1, so reading any effect-table pointer would go past the
  // block.
  auto shortRecord = ExactCopy(&caller.record, offsetof(QXAImageEffectParams, pEffectTbl1));
  CPrintData data;
  ASSERT_EQ(0, data.SetImageEffectParams_A(reinterpret_cast<const QXAImageEffectParams*>(shortRecord.get()), 15));
  EXPECT_EQ(259, data.effectParamsA.overcoatMode);
  EXPECT_EQ(nullptr, data.effectTblCopy1);
  // backOverCoat stays at its starting -1 because version 103 is below its version.
  EXPECT_EQ(-1, data.effectParamsA.backOverCoat);
}

TEST(GetPrinterParams_4fromA, BaseFieldsComeFromThePrintParameters) {
  CPrintData data;
  const QXAPrinterParams source = FullPrinterParams(100);
  ASSERT_EQ(0, data.SetPrinterParams_A(&source));
  QX4PrinterParams out;
  // Filling with 0x5A shows that each field expected as 0 was written by the getter rather than
  // left over.
  std::memset(&out, 0x5A, sizeof out);
  // Only the print record has been set; no effect record is needed for this conversion to succeed.
  ASSERT_TRUE(data.GetPrinterParams_4fromA(&out));
  EXPECT_EQ(0x821, out.flags1);
  EXPECT_EQ(1200, out.printPixel[0]);
  EXPECT_EQ(1800, out.printPixel[1]);
  EXPECT_EQ(3, out.printCount);
  EXPECT_EQ(6, out.marginCut);
  // multiCut from the A record arrives as multiCutNum.
  EXPECT_EQ(7, out.multiCutNum);
  EXPECT_EQ(5, out.mirror);
  EXPECT_EQ(4, out.overCoat);
  EXPECT_EQ(0, out.reserved1);
  EXPECT_EQ(0, out.reserved2);
  EXPECT_EQ(0, out.multiCutPos1);
  EXPECT_EQ(0, out.multiCutPos3);
  // With no effect record the sharpness code is 0 and no table pointer is handed on.
  EXPECT_EQ(0, out.sharpness);
  EXPECT_EQ(nullptr, out.pSharpnessTbl);
  EXPECT_EQ(0, out.printMode);
  EXPECT_FALSE(data.GetPrinterParams_4fromA(nullptr));
}

TEST(GetPrinterParams_4fromA, EffectSelectionsBecomeFlagsAndCodes) {
  struct Case {
    const char* name;
    uint32_t ver;
    int16_t QXAImageEffectParams::*field;
    int16_t value;
    int32_t flag;  // 0: no flag is added
    int16_t QX4PrinterParams::*target;
    int16_t code;
  };
  using E = QXAImageEffectParams;
  using Q = QX4PrinterParams;
  // Each case changes one effect field from its default and names the flag bit and code it must
  // produce; the expected codes are given as data.
  const Case cases[] = {
      {"library level 0", 100, &E::sharpness0, 0, 0x2, &Q::sharpness, 0},
      {"library level 9", 100, &E::sharpness0, 9, 0x2, &Q::sharpness, 0},
      {"sharpness 256", 100, &E::sharpness0, 256, 0x2, &Q::sharpness, 4},
      {"sharpness 257", 100, &E::sharpness0, 257, 0x2, &Q::sharpness, 5},
      {"sharpness 258", 100, &E::sharpness0, 258, 0x2, &Q::sharpness, 6},
      {"sharpness 259", 100, &E::sharpness0, 259, 0x2, &Q::sharpness, 7},
      {"sharpness 261", 100, &E::sharpness0, 261, 0x2, &Q::sharpness, 4},
      {"sharpness 507", 100, &E::sharpness0, 507, 0x2, &Q::sharpness, 4},
      {"sharpness 509", 100, &E::sharpness0, 509, 0x2, &Q::sharpness, 1},
      {"sharpness 510", 100, &E::sharpness0, 510, 0x2, &Q::sharpness, 2},
      {"sharpness 511", 100, &E::sharpness0, 511, 0x2, &Q::sharpness, 3},
      {"sharpness 512", 100, &E::sharpness0, 512, 0x2, &Q::sharpness, 0},
      {"sharpness 528", 100, &E::sharpness0, 528, 0x2, &Q::sharpness, 8},
      {"gamma 257", 100, &E::gamma, 257, 0x4, &Q::gamma, 0},
      {"gamma 258", 100, &E::gamma, 258, 0x4, &Q::gamma, 1},
      {"gamma 261", 102, &E::gamma, 261, 0x4, &Q::gamma, 0},
      {"colour 257", 100, &E::ColorTabel, 257, 0x100, &Q::colorTabel, 0},
      {"colour 258", 100, &E::ColorTabel, 258, 0x100, &Q::colorTabel, 1},
      {"colour 259", 100, &E::ColorTabel, 259, 0x100, &Q::colorTabel, 2},
      {"colour 260", 100, &E::ColorTabel, 260, 0x100, &Q::colorTabel, 3},
      {"contrast 257", 100, &E::ContrastTabel, 257, 0x200, &Q::contrastTabel, 0},
      {"contrast 258", 100, &E::ContrastTabel, 258, 0x200, &Q::contrastTabel, 1},
      {"mode 257", 100, &E::printMode, 257, 0x400, &Q::printMode, 0},
      {"mode 258", 100, &E::printMode, 258, 0x400, &Q::printMode, 1},
      {"mode 259", 100, &E::printMode, 259, 0x400, &Q::printMode, 2},
      {"mode 263", 100, &E::printMode, 263, 0x400, &Q::printMode, 0},
      {"mode 256", 100, &E::printMode, 256, 0, &Q::printMode, 0},
      {"line level at version 101", 101, &E::linesharpness, 0, 0x2, &Q::sharpness, 0},
      {"line level at version 100", 100, &E::linesharpness, 3, 0, &Q::sharpness, 0},
  };
  const QXAPrinterParams params = PrinterParams(100, 2, 2);
  for (const Case& c : cases) {
    CPrintData data;
    ASSERT_EQ(0, data.SetPrinterParams_A(&params));
    QXAImageEffectParams e = DefaultEffect(c.ver);
    e.*c.field = c.value;
    ASSERT_EQ(0, data.SetImageEffectParams_A(&e, 15)) << c.name;
    QX4PrinterParams out{};
    // -99 is written first so that an expected code of 0 proves the getter wrote the field.
    out.*c.target = -99;
    ASSERT_TRUE(data.GetPrinterParams_4fromA(&out)) << c.name;
    EXPECT_EQ(c.flag, out.flags1) << c.name;
    EXPECT_EQ(c.code, out.*c.target) << c.name;
  }
}

TEST(GetPrinterParams_4fromA, LineLevelWinsAndTheJobsSharpnessTableIsHandedOn) {
  auto table = CountingTable<uint8_t>(32, 9);
  CPrintData data;
  const QXAPrinterParams params = PrinterParams(100, 2, 2);
  ASSERT_EQ(0, data.SetPrinterParams_A(&params));
  QXAImageEffectParams e = DefaultEffect(101);
  e.sharpness0 = 528;
  e.pSharpnessTbl = table.get();
  ASSERT_EQ(0, data.SetImageEffectParams_A(&e, 15));
  QX4PrinterParams out{};
  ASSERT_TRUE(data.GetPrinterParams_4fromA(&out));
  // sharpness0 528 gives code 8, and the pointer handed on is the job's copy, not the caller's
  // table.
  EXPECT_EQ(8, out.sharpness);
  EXPECT_EQ(data.sharpnessTblCopy.get(), out.pSharpnessTbl);

  CPrintData line;
  ASSERT_EQ(0, line.SetPrinterParams_A(&params));
  // Once linesharpness is set it wins over the 528 selection: the code drops to 0 and flag 0x2 is
  // the only flag left.
  e.linesharpness = 2;
  ASSERT_EQ(0, line.SetImageEffectParams_A(&e, 15));
  ASSERT_TRUE(line.GetPrinterParams_4fromA(&out));
  EXPECT_EQ(0, out.sharpness);
  EXPECT_EQ(0x2, out.flags1);
}

TEST(GetPrinterParams_XfromA, BuildsTheOldestSeriesRecord) {
  struct Case {
    bool effect;
    int16_t gamma;
    int32_t flags1;
    int16_t gammaCode;
  };
  // With no effect record, or with gamma at -1, flags1 stays 0x11; 258, 257 and 260 add 0x4, and
  // 257 and 260 give gamma code 1.
  const Case cases[] = {{false, -1, 0x11, 0}, {true, -1, 0x11, 0}, {true, 258, 0x15, 0}, {true, 257, 0x15, 1},
                        {true, 260, 0x15, 1}};
  for (const Case& c : cases) {
    CPrintData data;
    QXAPrinterParams params = PrinterParams(100, 1200, 1800);
    params.flags1 = 0x11;
    params.sidePrint = 2;
    params.printCount = 40;
    params.marginCut = 1;
    params.mirror = 1;
    ASSERT_EQ(0, data.SetPrinterParams_A(&params));
    if (c.effect) {
      QXAImageEffectParams e = DefaultEffect(100);
      e.gamma = c.gamma;
      // Series 4 is passed here, where the other tests use 15.
      ASSERT_EQ(0, data.SetImageEffectParams_A(&e, 4));
    }
    QXXPrinterParams out;
    std::memset(&out, 0x5A, sizeof out);
    ASSERT_TRUE(data.GetPrinterParams_XfromA(&out));
    EXPECT_EQ(c.flags1, out.flags1) << c.gamma;
    EXPECT_EQ(c.gammaCode, out.gamma) << c.gamma;
    EXPECT_EQ(1200, out.printPixel[0]);
    EXPECT_EQ(1800, out.printPixel[1]);
    EXPECT_EQ(2, out.sidePrint);
    EXPECT_EQ(40, out.printCount);
    EXPECT_EQ(1, out.marginCut);
    EXPECT_EQ(0, out.reserved1);
    EXPECT_EQ(0, out.sharpness);
    EXPECT_EQ(0, out.multiCutNum);
    EXPECT_EQ(0, out.sharpnessParam2);
  }
}

TEST(CPrintData, EffectGettersFollowTheRecord) {
  CPrintData data;
  QXAImageEffectParams e = DefaultEffect(100);
  e.DLLColorTabel = 2;
  e.sharpness0 = 7;
  e.sharpness1 = 4;
  // A version-100 record ends before linesharpness, so the getter keeps reporting -1.
  e.linesharpness = 5;  // not part of a version-100 record
  ASSERT_EQ(0, data.SetImageEffectParams_A(&e, 15));
  EXPECT_EQ(2, data.GetDLLColorTabel());
  EXPECT_EQ(7, data.GetSharpness0());
  EXPECT_EQ(4, data.GetSharpness1());
  EXPECT_EQ(-1, data.GetLineSharpness());

  e.ver = 101;
  // With 257 in sharpness0, GetSharpness0 reports -1 while GetLineSharpness now reports the level
  // from the version-101 record.
  e.sharpness0 = 257;  // the printer's own sharpening, not a library level
  ASSERT_EQ(0, data.SetImageEffectParams_A(&e, 15));
  EXPECT_EQ(-1, data.GetSharpness0());
  EXPECT_EQ(5, data.GetLineSharpness());
}

}  // namespace
}  // namespace qx::testing
