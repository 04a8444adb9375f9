// The 12-bit page of series 10 and 12: the WMAM presets the thread chooses for the printer, the
// media and the page (matte and multipanel pages take the over-coat preset), through the filter
// chain's gamma and WMAM steps.
#include <gtest/gtest.h>

#include <vector>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "wmam_utility.h"

namespace qx::testing {
namespace {

TEST_F(LegacyPrintTest, TheTwelveBitPageTakesThePresetsOfItsPrinterMediaAndPage) {
  QXAPrinterParams panels = PrinterParams(210, 40, 24);
  panels.flags1 = 0x800;
  panels.multipanel = 1;
  struct Case {
    const char* serial;
    int16_t model;
    uint16_t productId;
    printctl::PrinterInfo info;
    QXAPrinterParams setP;
    int16_t overcoatMode;
    int16_t printMode;
    int presetCode;  // the code of the media presets; -1: series 10's plain presets
  } cases[] = {
      {"WA0170", 170, 0x0170, {0x01, 0, 0, 0, 0}, PrinterParams(210, 40, 24), -1, 257, -1},
      {"WB0170", 170, 0x0170, {0x02, 0x40, 0, 0, 0}, PrinterParams(210, 40, 24), -1, 257, 257},
      {"WC0180", 180, 0x0180, {0x02, 0x180, 64, 0, 0}, PrinterParams(210, 40, 24), 258, 257, 259},
      {"WD0180", 180, 0x0180, {0x02, 0x180, 64, 0, 0}, panels, -1, 257, 259},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, c.productId, c.model);
    StoredInfo(printer.usbNo) = c.info;
    QXAImageEffectParams piep = DefaultEffect(103);
    piep.sharpness0 = 3;
    piep.gamma = 258;
    piep.printMode = c.printMode;
    piep.overcoatMode = c.overcoatMode;
    CallerBand image(40, 24, 40 * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>((i * 53) % 241);
    ASSERT_EQ(Error_NoError, Print(c.setP, image.band, &piep, 2, printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    ASSERT_EQ(0, FinalCall().errCode);

    WMAMParams params{};
    const int gammaIndex = GetGammaIndex(piep.gamma);
    if (c.presetCode < 0) {
      SetWMAMParams(&params, gammaIndex, nullptr, piep.sharpness0);
    } else {
      SetWMAMParamsByMedia(&params, gammaIndex, nullptr, piep.sharpness0, c.presetCode, c.info.mediaType,
                           printctl::BuildProfile::kMediaFlagsBlock2Mask);
    }
    const std::vector<uint16_t> samples = FilterChainPage16(image.pixels, image.band, params, 40, 24);
    ASSERT_FALSE(samples.empty());

    const sim::Print4kRecord record = Family(static_cast<size_t>(&c - cases))->printRecord();
    ASSERT_EQ(1u, record.prints.size());
    const std::vector<sim::Plane4k>& planes = record.prints[0].planes;
    ASSERT_EQ(3u, planes.size());
    EXPECT_EQ(0u, DifferingSamples(planes, samples.data(), 40, 24));
  }
}

}  // namespace
}  // namespace qx::testing
