// A job's own copies of the second build's records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engines/print_data.h"
#include "engines/record_checks.h"

namespace qx::printctl {
namespace {

// Tests that CPrintData keeps a job's own copies of its print and effect records. Each test fills
// a record of one version and hands it to SetPrinterParams_A or SetImageEffectParams_A. It then
// reads the copy back from printerParamsA or effectParamsA. The record's version decides how far
// the caller's record is read, so fields past that version's end keep the job's defaults. Effect
// tables are copied into storage held by the job. GetPrinterParams_XfromA fails on an empty job
// and builds the older series' record once both records are in.
QXAPrinterParams FilledPrinterParams(uint32_t ver) {
  QXAPrinterParams p{};
  p.ver = ver;
  p.flags1 = 0x21;
  p.printPixel[0] = 1230;
  p.printPixel[1] = 1844;
  p.printCount = 3;
  p.multiCut = 2;
  p.multipanel = 5;
  p.printOut = 1;
  p.reserved4 = 9;
  p.inkSkip = 1;
  return p;
}

TEST(SecondPrintDataTest, PrinterParamsKeepTheFieldsTheirVersionCarries) {
  // Expected copies per version: 100 keeps none of multipanel, inkSkip, printOut and reserved4.
  // 101 and 102 gain multipanel, printOut and reserved4. Only 103 and 200 also carry inkSkip.
  const struct {
    uint32_t ver;
    int16_t multipanel, inkSkip, printOut, reserved4;
  } cases[] = {{100, 0, 0, 0, 0}, {101, 5, 0, 1, 9}, {102, 5, 0, 1, 9}, {103, 5, 1, 1, 9}, {200, 5, 1, 1, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ver);
    CPrintData data;
    const QXAPrinterParams p = FilledPrinterParams(c.ver);
    // multiCut and the print size lie inside even a version-100 record, so they arrive unchanged
    // at every version listed.
    ASSERT_EQ(data.SetPrinterParams_A(&p), 0);
    EXPECT_EQ(data.printerParamsA.multipanel, c.multipanel);
    EXPECT_EQ(data.printerParamsA.inkSkip, c.inkSkip);
    // A record of version 100 ends after multiCut: what follows is not the caller's.
    EXPECT_EQ(data.printerParamsA.printOut, c.printOut);
    EXPECT_EQ(data.printerParamsA.reserved4, c.reserved4);
    EXPECT_EQ(data.printerParamsA.multiCut, 2);
    EXPECT_EQ(data.printerParamsA.printPixel[1], 1844);
  }
  CPrintData data;
  EXPECT_EQ(data.SetPrinterParams_A(nullptr), kPrintDataBadArgument);
}

TEST(SecondPrintDataTest, AJobStartsWithEveryEffectSelectionAtItsDefault) {
  CPrintData data;
  const QXAImageEffectParams& e = data.effectParamsA;
  EXPECT_EQ(e.ver, 0u);
  // All nine selections start at -1, as does GetDLLColorTabel, and no table pointer is held. A job
  // with no effect record set still has defined values.
  for (int16_t value : {e.ColorTabel, e.DLLColorTabel, e.ContrastTabel, e.sharpness0, e.sharpness1, e.gamma,
                        e.printMode, e.linesharpness, e.overcoatMode}) {
    EXPECT_EQ(value, -1);
  }
  EXPECT_EQ(e.pEffectTbl1, nullptr);
  EXPECT_EQ(e.pGammaTbl, nullptr);
  EXPECT_EQ(data.GetDLLColorTabel(), -1);
}

class SecondEffectCopyTest : public ::testing::Test {
 protected:
  // Each table holds one repeated value: 768 uint16 entries (1536 bytes) for the effect and gamma
  // tables, and 38 bytes of sharpness.
  SecondEffectCopyTest() : table_(768, 0x1234), gamma_(768, 0x0FFF), sharpness_(38, 7) {}

  // A record of `ver` followed by table pointers that only a record of 104 may be read for.
  QXAImageEffectParams Record(uint32_t ver) const {
    QXAImageEffectParams e;
    InitImageEffectParams(&e);
    e.ver = ver;
    e.sharpness0 = 528;
    e.pSharpnessTbl = sharpness_.data();
    e.pGammaTbl = gamma_.data();
    e.overcoatMode = 258;
    e.pEffectTbl1 = table_.data();
    e.pEffectTbl3 = table_.data();
    return e;
  }

  std::vector<uint16_t> table_, gamma_;
  std::vector<uint8_t> sharpness_;
};

TEST_F(SecondEffectCopyTest, TablesAreTheJobsOwnCopiesFromVersion104) {
  CPrintData data;
  const QXAImageEffectParams record = Record(104);
  ASSERT_EQ(data.SetImageEffectParams_A(&record, 15), 0);
  const QXAImageEffectParams& e = data.effectParamsA;
  ASSERT_NE(e.pEffectTbl1, nullptr);
  // A different address holding the same 1536 bytes shows that the table was copied, not pointed
  // at.
  EXPECT_NE(e.pEffectTbl1, table_.data());
  EXPECT_EQ(std::memcmp(e.pEffectTbl1, table_.data(), 1536), 0);
  // The record sets no second table, and none appears in the job.
  EXPECT_EQ(e.pEffectTbl2, nullptr);
  EXPECT_NE(e.pEffectTbl3, nullptr);
  EXPECT_NE(e.pGammaTbl, gamma_.data());
  EXPECT_NE(e.pSharpnessTbl, nullptr);
  EXPECT_EQ(e.overcoatMode, 258);
}

TEST_F(SecondEffectCopyTest, ARecordBelow104IsNotReadPastItsOvercoatMode) {
  // 101 stops before pGammaTbl, 102 takes the gamma table but not overcoatMode, and 103 takes
  // overcoatMode too. None of them reach pEffectTbl1 or pEffectTbl3.
  const struct {
    uint32_t ver;
    bool gammaTable;
    int16_t overcoatMode;
  } cases[] = {{101, false, -1}, {102, true, -1}, {103, true, 258}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ver);
    CPrintData data;
    const QXAImageEffectParams record = Record(c.ver);
    ASSERT_EQ(data.SetImageEffectParams_A(&record, 15), 0);
    EXPECT_EQ(data.effectParamsA.pEffectTbl1, nullptr);
    EXPECT_EQ(data.effectParamsA.pEffectTbl3, nullptr);
    EXPECT_EQ(data.effectParamsA.pGammaTbl != nullptr, c.gammaTable);
    EXPECT_EQ(data.effectParamsA.overcoatMode, c.overcoatMode);
  }
}

TEST(SecondPrintDataTest, TheOldestSeriesRecordIsBuiltFromTheJobsRecords) {
  CPrintData data;
  QXXPrinterParams x{};
  EXPECT_FALSE(data.GetPrinterParams_XfromA(&x));
  const QXAPrinterParams p = FilledPrinterParams(103);
  ASSERT_EQ(data.SetPrinterParams_A(&p), 0);
  QXAImageEffectParams e;
  InitImageEffectParams(&e);
  e.ver = 100;
  e.gamma = 258;
  ASSERT_EQ(data.SetImageEffectParams_A(&e, 0), 0);
  ASSERT_TRUE(data.GetPrinterParams_XfromA(&x));
  EXPECT_EQ(x.printPixel[0], 1230);
  EXPECT_EQ(x.printCount, 3);
  // The built record gets bit 0x04 of flags1 and a gamma of 0, even though the effect record's
  // gamma was 258.
  EXPECT_EQ(x.flags1 & 0x04, 0x04);
  EXPECT_EQ(x.gamma, 0);
}

}  // namespace
}  // namespace qx::printctl
