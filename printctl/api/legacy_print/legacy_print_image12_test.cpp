// The 12-bit page of series 10 and the over-coat series: the WMAM presets the thread chooses for the
// printer, the media and the page (matte and multipanel pages take the over-coat preset), through the
// filter chain's gamma and WMAM steps. Series 10 takes the media's presets when its printer code has
// the build's presets bit.
#include <gtest/gtest.h>

#include <vector>

#include "api/legacy_print/legacy_image12.h"
#include "api/legacy_print/legacy_job.h"
#include "api/legacy_print/legacy_print_test_fixture.h"
#include "engines/print_data.h"
#include "imaging/wmam_utility.h"
#include "link/series4k/usb_printer_ctrl4k.h"

namespace qx::testing {
namespace {

TEST_F(LegacyPrintTest, TheTwelveBitPageTakesThePresetsOfItsPrinterMediaAndPage) {
  QXAPrinterParams panels = PrinterParams(printctl::BuildProfile::kMultipanelVersion, 40, 24);
  panels.flags1 = 0x800;
  panels.multipanel = 1;
  const QXAPrinterParams page = PrinterParams(printctl::BuildProfile::kMultipanelVersion, 40, 24);
  struct Case {
    InBuilds builds;
    const char* serial;
    int16_t model;
    printctl::PrinterInfo info;
    QXAPrinterParams setP;
    int16_t overcoatMode;
    int16_t printMode;
    int presetCode;  // the code of the media presets; -1: series 10's plain presets
  } cases[] = {
      {InBuilds::kBoth, "WA0010", kSeries10Model, {0x01, 0, 0, 0, 0}, page, -1, 257, -1},
      {InBuilds::kFull, "WB0170", 170, {0x02, 0x40, 0, 0, 0}, page, -1, 257, 257},
      {InBuilds::kSecond, "WC0022", 22, {0x02, 0x40, 0, 0, 0}, page, -1, 257, -1},
      {InBuilds::kSecond, "WD0022", 22, {0x02, 0x80, 0, 0, 0}, page, -1, 257, 257},
      {InBuilds::kSecond, "WE0026", 26, {0x02, 0, 0, 0, 0}, page, -1, 257, 257},
      {InBuilds::kBoth, "WF0013", kOvercoatModel, {0x02, 0x180, 64, 0, 0}, page, 258, 257, 259},
      {InBuilds::kBoth, "WG0013", kOvercoatModel, {0x02, 0x180, 64, 0, 0}, panels, -1, 257, 259},
  };
  size_t family = 0;
  for (const Case& c : cases) {
    if (!HoldsInThisBuild(c.builds)) continue;
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, ProductIdOf(c.model), c.model);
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

    const sim::Print4kRecord record = Family(family++)->printRecord();
    ASSERT_EQ(1u, record.prints.size()) << (record.refusals.empty() ? "" : record.refusals.back().reason);
    const std::vector<sim::Plane4k>& planes = record.prints[0].planes;
    ASSERT_EQ(3u, planes.size());
    EXPECT_EQ(kDepth16, planes[0].depth);
    EXPECT_EQ(0u, DifferingSamples(planes, samples.data(), 40, 24));
  }
}

// A build that frees a job's pixels once its 12-bit band is made leaves the band its place but no
// address, so that nothing can read the freed pixels, and only the 16-bit band goes to the printer;
// the other keeps them until the job ends.
TEST_F(LegacyPrintTest, TheTwelveBitBandLeavesTheJobsPixelsAsTheBuildFreesThem) {
  const QXDIDinfo printer = Printer("EF0010", ProductIdOf(kSeries10Model), kSeries10Model);
  CallerBand image(40, 24, 40 * 3);
  const QXAPrinterParams setP = PrinterParams(100, 40, 24);
  printctl::CPrintData job;
  ASSERT_EQ(0, job.SetIDInfo(&printer));
  ASSERT_EQ(0, job.SetPrinterParams_A(&setP));
  ASSERT_EQ(0, job.SetBandImagePaperSize(&image.band, &setP));
  printctl::Image12Steps steps;
  steps.series = 10;
  QXDBandImageParams band16{};
  ASSERT_EQ(0, printctl::RunImage12(job, steps, &band16, printctl::LegacyTrace(nullptr)));
  ASSERT_NE(nullptr, band16.baseAddr);
  EXPECT_EQ(band16.bounds.right, job.band.bounds.right);

  printctl::CUSBPrinterCtrl4k ctrl(printer.usbNo);
  ctrl.printerID = printer.printerID;
  ASSERT_TRUE(ctrl.OpenBulk("USB"));
  if constexpr (printctl::BuildProfile::kFreesPixelsEarly) {
    EXPECT_EQ(nullptr, job.band.baseAddr);
    EXPECT_EQ(nullptr, job.pixels);
    Function("EF0010")->ClearRecord();
    EXPECT_FALSE(ctrl.SendImagePixelBMP4k(&job.band));
    EXPECT_EQ(Error_FuncParamError, ctrl.GetLastError());
    EXPECT_TRUE(Function("EF0010")->bulkOutTransfers().empty());
  } else {
    EXPECT_NE(nullptr, job.band.baseAddr);
    EXPECT_NE(nullptr, job.pixels);
  }
  EXPECT_TRUE(ctrl.SendImagePixelBMP4k12bit(&band16, 0)) << ctrl.GetLastError();
}

}  // namespace
}  // namespace qx::testing
