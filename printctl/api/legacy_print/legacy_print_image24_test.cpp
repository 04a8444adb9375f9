// The 24-bit page of series 5, 7 and 9: the thread's colour, table and sharpening steps give the
// page that the older series' filter chain gives for the same selections, the order being one.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "api/legacy_print/legacy_print_test_fixture.h"
#include "data/generators/color_tables.h"
#include "imaging/color_resources.h"
#include "imaging/color_test_resources.h"
#include "imaging/image_filter.h"

namespace qx::testing {
namespace {

// The colour tables the library ships, registered for this test program (the library's own build
// carries them as its resources); the grid of type 1 turns every colour round, to be seen.
void AddShippedColourTables(TestResources& resources) {
  resources.Add(kLuminanceWeightsId, data::WeightTable(0.299, 0.587, 0.114));
  resources.Add(kBlueDifferenceWeightsId, data::WeightTable(0.1687, 0.3313, 0.5));
  resources.Add(kRedDifferenceWeightsId, data::WeightTable(0.5, 0.4187, 0.0813));
  const auto set = data::TableSet(4);
  for (int i = 0; i < kTablesPerSet; ++i) resources.Add(kTableSet1FirstId + i, set[static_cast<size_t>(i)]);
  std::vector<uint8_t> grid = data::IdentityColorTable3D();
  for (uint8_t& b : grid) b = static_cast<uint8_t>(255 - b);
  resources.Add(kColorTable3DType1Id, grid);
}

TEST_F(LegacyPrintTest, TheTwentyFourBitPageIsTheFilterChainsPage) {
  TestResources resources;
  AddShippedColourTables(resources);
  std::array<uint8_t, 768> lut{};
  for (size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<uint8_t>(255 - (i % 256) / 2);  // a visible curve
  struct Case {
    InBuilds builds;
    const char* serial;
    uint16_t productId;
    int16_t model;
    int16_t series;
    int16_t selection, sharpness1, sharpness0, lineLevel, printMode;
    int printModeFlag;  // the print mode as the parameter pages carry it
  } cases[] = {
      {InBuilds::kBoth, "IA0014", 0x0014, 14, 5, -1, -1, 3, 2, 258, 1},
      {InBuilds::kFull, "IB0151", 0x0151, 151, 7, 0, 2, 3, -1, -1, 0},
      {InBuilds::kFull, "IC0151", 0x0151, 151, 7, 1, -1, 4, -1, 257, 0},
      {InBuilds::kFull, "ID0141", 0x0141, 141, 9, 1, 2, -1, 2, -1, 0},
      {InBuilds::kSecond, "IE0017", 0x0017, 17, 7, 0, 2, 3, -1, -1, 0},
      {InBuilds::kSecond, "IF0017", 0x0017, 17, 7, 1, -1, 4, -1, 257, 0},
      {InBuilds::kSecond, "IG0020", 0x0020, 20, 9, 1, 2, -1, 2, -1, 0},
  };
  size_t family = 0;
  for (const Case& c : cases) {
    if (!HoldsInThisBuild(c.builds)) continue;
    SCOPED_TRACE(c.serial);
    Completions::Clear();
    const QXDIDinfo printer = Printer(c.serial, c.productId, c.model);
    QXAImageEffectParams piep = DefaultEffect(101);
    piep.DLLColorTabel = c.selection;
    piep.sharpness1 = c.sharpness1;
    piep.sharpness0 = c.sharpness0;
    piep.linesharpness = c.lineLevel;
    piep.printMode = c.printMode;
    piep.pContTbl = lut.data();
    CallerBand image(40, 24, 40 * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>((i * 37) % 251);
    ASSERT_EQ(Error_NoError, Print(PrinterParams(100, 40, 24), image.band, &piep, 2, printer));
    ASSERT_TRUE(Completions::WaitFor(1));
    ASSERT_TRUE(JobThreadsEnd());
    ASSERT_EQ(0, FinalCall().errCode);

    std::vector<uint8_t> expected = image.pixels;
    QXDBandImageParams band = image.band;
    band.baseAddr = expected.data();
    CImageFilter chain;
    ASSERT_EQ(0, chain.DoConvert(&band, c.selection, lut.data(), c.sharpness1, c.sharpness0, c.lineLevel,
                                 c.printModeFlag, c.model, c.series));
    const sim::Print4kRecord record = Family(family++)->printRecord();
    ASSERT_EQ(1u, record.prints.size());
    const std::vector<sim::Plane4k>& planes = record.prints[0].planes;
    ASSERT_EQ(3u, planes.size());
    EXPECT_EQ(0u, DifferingSamples(planes, expected.data(), 40, 24));
    EXPECT_NE(0, std::memcmp(expected.data(), image.pixels.data(), expected.size())) << "the steps changed the page";
  }
}

}  // namespace
}  // namespace qx::testing
