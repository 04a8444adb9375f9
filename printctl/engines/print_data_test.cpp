#include "engines/print_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engines/engine_test_support.h"
#include "engines/record_checks.h"
#include "imaging/color_conv_3d.h"
#include "imaging/image_filter.h"

// The out-of-memory cases ask for blocks no allocator can give; under AddressSanitizer such a request
// must come back empty, as it does without the sanitizer, instead of ending the test program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace qx::testing {
namespace {

using printctl::CPrintData;
using printctl::kPrintDataBadArgument;
using printctl::BuildProfile;

// The full build's image-effect record carries later switches, which a job starts without.
template <class Effect>
void ExpectNoLaterEffectSwitches(const Effect& e) {
  if constexpr (!BuildProfile::kIsSecond) {
    EXPECT_EQ(-1, e.backOverCoat);
    EXPECT_EQ(0, e.autoContrast);
  }
}

// A build that links sorters keeps the job's sorter record, and zeroes it for none.
template <class Data>
void ExpectSorterIDInfoKept(Data& data, const QXDIDinfo& id) {
  if constexpr (BuildProfile::kHasConnectPSInfoList) {
    data.SetSorterIDInfo(&id);
    EXPECT_EQ(2131, data.sorterIdInfo.printerID);
    data.SetSorterIDInfo(nullptr);
    const QXDIDinfo zero{};
    EXPECT_EQ(0, std::memcmp(&zero, &data.sorterIdInfo, sizeof zero));
  }
}

// The full build's print record carries texts from version 200.
template <class Params>
void SetFirstText(Params& params, const char* text) {
  if constexpr (BuildProfile::kJobCopiesTexts) params.text1 = text;
}

TEST(CPrintData, StartsWithNoRecordsAndDefaultSelections) {
  CPrintData data;
  EXPECT_EQ(-1, data.sharpness);
  EXPECT_EQ(-1, data.sharpness2);
  EXPECT_EQ(-1, data.colorTable);
  EXPECT_EQ(nullptr, data.band.baseAddr);
  EXPECT_EQ(0u, data.printerParamsA.ver);
  EXPECT_EQ(0u, data.effectParamsA.ver);
  const QXAImageEffectParams& e = data.effectParamsA;
  for (int16_t value : {e.ColorTabel, e.DLLColorTabel, e.ContrastTabel, e.sharpness0, e.sharpness1, e.gamma,
                        e.printMode, e.linesharpness, e.overcoatMode}) {
    EXPECT_EQ(-1, value);
  }
  ExpectNoLaterEffectSwitches(data.effectParamsA);
  EXPECT_EQ(nullptr, data.effectParamsA.pContTbl);
  EXPECT_EQ(nullptr, data.effectParamsA.pGammaTbl);
  EXPECT_EQ(nullptr, data.effectParamsA.pEffectTbl1);
  EXPECT_EQ(-1, data.GetDLLColorTabel());
  EXPECT_EQ(-1, data.GetSharpness0());
  EXPECT_EQ(-1, data.GetSharpness1());
  EXPECT_EQ(-1, data.GetLineSharpness());
  QX4PrinterParams p4{};
  QXXPrinterParams px{};
  EXPECT_FALSE(data.GetPrinterParams_4fromA(&p4));
  EXPECT_FALSE(data.GetPrinterParams_XfromA(&px));
}

TEST(CPrintData, IdRecordsAndSelections) {
  CPrintData data;
  const QXDIDinfo id{3, 2131, {'A', 'B', 'C', 'D', 'E', 'F'}, 0x0102};
  EXPECT_EQ(kPrintDataBadArgument, data.SetIDInfo(nullptr));
  EXPECT_EQ(0, data.SetIDInfo(&id));
  EXPECT_EQ(0, std::memcmp(&id, &data.idInfo, sizeof id));

  ExpectSorterIDInfoKept(data, id);

  EXPECT_TRUE(data.SetSharpness2(5));
  EXPECT_FALSE(data.SetSharpness2(6));
  EXPECT_FALSE(data.SetSharpness2(-2));
  EXPECT_EQ(5, data.sharpness2);
  EXPECT_TRUE(data.SetColorTable(2));
  EXPECT_FALSE(data.SetColorTable(-2));
  EXPECT_EQ(2, data.colorTable);
  EXPECT_TRUE(data.SetSharpness(9));
  EXPECT_EQ(9, data.sharpness);
}

// The job's pixels must outlive the caller's, which the caller may free as soon as the call returns.
TEST(CPrintData, BandCopyHoldsTheWholeBlockAndOutlivesTheCallersPixels) {
  for (int32_t rowBytes : {16, -16}) {
    CPrintData data;
    std::vector<uint8_t> expected;
    {
      CallerBand caller(4, 3, rowBytes, 5, 7);  // rows padded from 12 to 16 bytes
      expected = caller.pixels;
      ASSERT_EQ(0, data.SetBandImage(&caller.band));
      EXPECT_NE(caller.band.baseAddr, data.band.baseAddr);
      std::memset(caller.pixels.data(), 0, caller.pixels.size());
    }
    EXPECT_EQ(data.pixels.get(), data.band.baseAddr);
    EXPECT_EQ(rowBytes, data.band.rowBytes);
    EXPECT_EQ(5, data.band.bounds.left);
    EXPECT_EQ(10, data.band.bounds.bottom);
    EXPECT_EQ(0, std::memcmp(expected.data(), data.band.baseAddr, expected.size()));
    const QXDBandImageParams got = data.GetBandImage();
    EXPECT_EQ(data.band.baseAddr, got.baseAddr);

    // A second band replaces the first copy.
    CallerBand second(2, 2, 6);
    ASSERT_EQ(0, data.CopyBandImage(&second.band));
    EXPECT_EQ(0, std::memcmp(second.pixels.data(), data.band.baseAddr, second.pixels.size()));
    data.DeleteBandImage();
    EXPECT_EQ(nullptr, data.band.baseAddr);
    EXPECT_EQ(nullptr, data.pixels);
  }
}

TEST(CPrintData, RefusesBandsItCannotCopySafely) {
  CPrintData data;
  CallerBand good(4, 2, 12);
  ASSERT_EQ(0, data.SetBandImage(&good.band));
  EXPECT_EQ(kPrintDataBadArgument, data.SetBandImage(nullptr));
  EXPECT_EQ(kPrintDataBadArgument, data.CopyBandImage(nullptr));
  CallerBand shortRows(4, 2, 11);
  EXPECT_EQ(kPrintDataBadArgument, data.SetBandImage(&shortRows.band));
  // A refused band leaves the earlier copy alone.
  EXPECT_EQ(0, std::memcmp(good.pixels.data(), data.band.baseAddr, good.pixels.size()));
  const QXAPrinterParams params = PrinterParams(100, 4, 2);
  EXPECT_EQ(kPrintDataBadArgument, data.SetBandImagePaperSize(&good.band, nullptr));
  EXPECT_EQ(kPrintDataBadArgument, data.SetBandImagePaperSize(&shortRows.band, &params));
  const QXAPrinterParams noSize = PrinterParams(100, 0, 0);
  EXPECT_EQ(kPrintDataBadArgument, data.SetBandImagePaperSize(&good.band, &noSize));
}

TEST(CPrintData, BandThatCannotBeCopiedLeavesTheJobWithoutPixels) {
  if (sizeof(void*) < 8) GTEST_SKIP() << "the block is refused by the check on this platform";
  CPrintData data;
  CallerBand small(2, 2, 6);
  ASSERT_EQ(0, data.SetBandImage(&small.band));
  // A valid record over a block of about 2^62 bytes: no allocation can hold its copy.
  QXDBandImageParams huge{small.pixels.data(), INT32_MAX, {0, 0, 4, INT32_MAX}};
  EXPECT_EQ(Error_MemAllocError, data.SetBandImage(&huge));
  EXPECT_EQ(nullptr, data.band.baseAddr);
  EXPECT_EQ(nullptr, data.pixels);
}

TEST(CPrintData, BandOfThePrintSizeIsCopiedUnchanged) {
  CPrintData data;
  CallerBand caller(4, 3, -16);
  const QXAPrinterParams params = PrinterParams(100, 4, 3);
  ASSERT_EQ(0, data.SetBandImagePaperSize(&caller.band, &params));
  EXPECT_EQ(-16, data.band.rowBytes);  // the caller's padding stays
  EXPECT_EQ(0, std::memcmp(caller.pixels.data(), data.band.baseAddr, caller.pixels.size()));
}

// Any other band ends up on a white canvas of exactly the print size, at its own position.
TEST(CPrintData, OtherBandsArePlacedOnAWhiteCanvasOfThePrintSize) {
  for (int32_t sign : {1, -1}) {
    CPrintData data;
    CallerBand caller(2, 2, 6 * sign, 1, 1);
    const QXAPrinterParams params = PrinterParams(100, 5, 4);
    ASSERT_EQ(0, data.SetBandImagePaperSize(&caller.band, &params));
    const QXDBandImageParams& b = data.band;
    EXPECT_EQ(16 * sign, b.rowBytes);  // 15 bytes rounded up to a multiple of 4, row order kept
    EXPECT_EQ(0, b.bounds.left);
    EXPECT_EQ(0, b.bounds.top);
    EXPECT_EQ(5, b.bounds.right);
    EXPECT_EQ(4, b.bounds.bottom);
    // Row y from the top: at baseAddr - y x rowBytes from the top row.
    auto pixel = [](const QXDBandImageParams& band, int x, int y) {
      const int32_t stride = std::abs(band.rowBytes);
      const uint8_t* top = band.rowBytes > 0 ? band.baseAddr + stride * (band.bounds.bottom - band.bounds.top - 1)
                                             : band.baseAddr;
      return top - static_cast<ptrdiff_t>(y) * band.rowBytes + 3 * x;
    };
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 5; ++x) {
        const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
        const uint8_t* got = pixel(b, x, y);
        const uint8_t* want = inside ? pixel(caller.band, x - 1, y - 1) : nullptr;
        for (int c = 0; c < 3; ++c) {
          EXPECT_EQ(inside ? want[c] : 255, got[c]) << "sign " << sign << " x " << x << " y " << y;
        }
      }
    }
  }
}

TEST(CPrintData, TablesAreCopiedAtTheirSizes) {
  CPrintData data;
  EXPECT_EQ(0, data.SetLUT(nullptr));
  EXPECT_EQ(nullptr, data.lutCopy);
  EXPECT_EQ(0, data.SetGammaTable(nullptr));
  EXPECT_EQ(nullptr, data.gammaTblCopy);
  {
    auto lut = CountingTable<uint8_t>(768, 1);
    auto sharp = CountingTable<uint8_t>(32, 40);
    auto gamma = CountingTable<uint16_t>(768, 1000);
    auto effect = CountingTable<uint16_t>(768, 2000);
    ASSERT_EQ(0, data.SetLUT(lut.get()));
    ASSERT_EQ(0, data.SetSharpnessTable(sharp.get(), 15));
    ASSERT_EQ(0, data.SetGammaTable(gamma.get()));
    ASSERT_EQ(0, data.SetEffectTable1(effect.get()));
    ASSERT_EQ(0, data.SetEffectTable2(effect.get()));
    ASSERT_EQ(0, data.SetEffectTable3(effect.get()));
    ASSERT_EQ(0, data.SetEffectTable4(gamma.get()));
  }  // the caller's tables are gone
  EXPECT_EQ(static_cast<uint8_t>(1 + 767), data.lutCopy[767]);
  EXPECT_EQ(40 + 31, data.sharpnessTblCopy[31]);
  EXPECT_EQ(1000 + 767, data.gammaTblCopy[767]);
  EXPECT_EQ(2000 + 767, data.effectTblCopy1[767]);
  EXPECT_EQ(2000, data.effectTblCopy2[0]);
  EXPECT_EQ(2000 + 5, data.effectTblCopy3[5]);
  EXPECT_EQ(1000 + 767, data.effectTblCopy4[767]);

  // Series 8 takes a 38-byte table.
  auto sharp8 = CountingTable<uint8_t>(38, 60);
  ASSERT_EQ(0, data.SetSharpnessTable(sharp8.get(), 8));
  EXPECT_EQ(60 + 37, data.sharpnessTblCopy[37]);
}

TEST(CPrintData, WorkBuffersAndFilter) {
  CPrintData data;
  EXPECT_EQ(nullptr, data.CreateWMAMBuf(-1));
  uint16_t* buffer = data.CreateWMAMBuf(300);
  ASSERT_NE(nullptr, buffer);
  std::fill(buffer, buffer + 300, uint16_t{0xABCD});  // the sanitizer build sees a short buffer
  EXPECT_EQ(buffer, data.wmamBuf.get());
  data.DeleteWMAMBuf();
  EXPECT_EQ(nullptr, data.wmamBuf);

  CImageFilter* filter = data.CreateCImageFilterObj();
  ASSERT_NE(nullptr, filter);
  EXPECT_EQ(filter, data.imageFilter.get());
  data.DeleteCImageFilterObj();
  EXPECT_EQ(nullptr, data.imageFilter);
}

// A job deleted at any point frees what it still holds: its engine, and every copy and working object
// (the sanitizer build reports what would leak).
TEST(CPrintData, DeletionFreesEverythingTheJobHolds) {
  std::atomic<int> deleted{0};
  CPrintData* data = ProbedJob(&deleted);
  CallerBand caller(4, 2, 12);
  ASSERT_EQ(0, data->SetBandImage(&caller.band));
  auto lut = CountingTable<uint8_t>(768, 0);
  ASSERT_EQ(0, data->SetLUT(lut.get()));
  QXAPrinterParams params = PrinterParams(200, 4, 2);
  SetFirstText(params, "first line");
  ASSERT_EQ(0, data->SetPrinterParams_A(&params));
  ASSERT_NE(nullptr, data->CreateWMAMBuf(24));
  ASSERT_NE(nullptr, data->CreateCImageFilterObj());
  data->colorConv3D = std::make_unique<CColorConv3D>();
  data->legacyBuffers[2] = std::make_unique<uint8_t[]>(64);
  delete data;
  EXPECT_EQ(1, deleted.load());
}

// A print record filled beyond its version's fields.
QXAPrinterParams FilledPrinterParams(uint32_t ver) {
  QXAPrinterParams p = PrinterParams(ver, 1230, 1844);
  p.flags1 = 0x21;
  p.printCount = 3;
  p.multiCut = 2;
  p.multipanel = 5;
  p.printOut = 1;
  p.reserved4 = 9;
  p.inkSkip = 1;
  return p;
}

TEST(CPrintData, PrinterParamsKeepTheFieldsTheirVersionCarries) {
  struct Case {
    uint32_t ver;
    int16_t multipanel, inkSkip, printOut, reserved4;
  };
  // The second build's record of version 100 ends after multiCut, and brings multipanel, printOut and
  // reserved4 in at 101, inkSkip at 103; the full build's has reserved4 from 100 and the others from 210
  // to 212.
  const std::vector<Case> cases =
      BuildProfile::kIsSecond
          ? std::vector<Case>{{100, 0, 0, 0, 0}, {101, 5, 0, 1, 9}, {102, 5, 0, 1, 9}, {103, 5, 1, 1, 9}, {200, 5, 1, 1, 9}}
          : std::vector<Case>{{100, 0, 0, 0, 9}, {209, 0, 0, 0, 9}, {210, 5, 0, 0, 9}, {211, 5, 0, 1, 9},
                              {212, 5, 1, 1, 9}, {214, 5, 1, 1, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ver);
    CPrintData data;
    const QXAPrinterParams p = FilledPrinterParams(c.ver);
    ASSERT_EQ(data.SetPrinterParams_A(&p), 0);
    EXPECT_EQ(data.printerParamsA.multipanel, c.multipanel);
    EXPECT_EQ(data.printerParamsA.inkSkip, c.inkSkip);
    EXPECT_EQ(data.printerParamsA.printOut, c.printOut);
    EXPECT_EQ(data.printerParamsA.reserved4, c.reserved4);
    EXPECT_EQ(data.printerParamsA.multiCut, 2);
    EXPECT_EQ(data.printerParamsA.printPixel[1], 1844);
  }
  CPrintData data;
  EXPECT_EQ(data.SetPrinterParams_A(nullptr), kPrintDataBadArgument);
}

class EffectTableCopyTest : public ::testing::Test {
 protected:
  EffectTableCopyTest() : table_(768, 0x1234), gamma_(768, 0x0FFF), sharpness_(38, 7) {}

  // A record of `ver` followed by table pointers that only a record of 104 may be read for.
  QXAImageEffectParams Record(uint32_t ver) const {
    QXAImageEffectParams e;
    printctl::InitImageEffectParams(&e);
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

TEST_F(EffectTableCopyTest, TablesAreTheJobsOwnCopiesFromVersion104) {
  CPrintData data;
  const QXAImageEffectParams record = Record(104);
  ASSERT_EQ(data.SetImageEffectParams_A(&record, 15), 0);
  const QXAImageEffectParams& e = data.effectParamsA;
  ASSERT_NE(e.pEffectTbl1, nullptr);
  EXPECT_NE(e.pEffectTbl1, table_.data());
  EXPECT_EQ(std::memcmp(e.pEffectTbl1, table_.data(), 1536), 0);
  EXPECT_EQ(e.pEffectTbl2, nullptr);
  EXPECT_NE(e.pEffectTbl3, nullptr);
  EXPECT_NE(e.pGammaTbl, gamma_.data());
  EXPECT_NE(e.pSharpnessTbl, nullptr);
  EXPECT_EQ(e.overcoatMode, 258);
}

TEST_F(EffectTableCopyTest, ARecordBelow104IsNotReadPastItsOvercoatMode) {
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

TEST(CPrintData, TheOldestSeriesRecordIsBuiltFromTheJobsRecords) {
  CPrintData data;
  QXXPrinterParams x{};
  EXPECT_FALSE(data.GetPrinterParams_XfromA(&x));
  const QXAPrinterParams p = FilledPrinterParams(103);
  ASSERT_EQ(data.SetPrinterParams_A(&p), 0);
  QXAImageEffectParams e;
  printctl::InitImageEffectParams(&e);
  e.ver = 100;
  e.gamma = 258;
  ASSERT_EQ(data.SetImageEffectParams_A(&e, 0), 0);
  ASSERT_TRUE(data.GetPrinterParams_XfromA(&x));
  EXPECT_EQ(x.printPixel[0], 1230);
  EXPECT_EQ(x.printCount, 3);
  EXPECT_EQ(x.flags1 & 0x04, 0x04);
  EXPECT_EQ(x.gamma, 0);
}

}  // namespace
}  // namespace qx::testing
