// The imaging rules the two builds state apart, as their callers pass them on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "profile/build_profile.h"
#include "imaging/color_resources.h"
#include "imaging/color_table_3d_loader.h"
#include "imaging/color_test_resources.h"
#include "imaging/wmam_utility.h"

namespace qx::printctl {
namespace {

constexpr bool kImagingRulesOfSecond = BuildProfile::kIsSecond;

// Series 12 of the second build is model 16, which takes no built-in grid; the full build's series 12
// is of the 4k series, which does.
TEST(ImagingRulesTest, TheBuiltInGridServesSeries10And13AndInTheFullBuild12) {
  qx::testing::TestResources resources;
  resources.Add(kColorTable3DExportId, std::vector<uint8_t>(kColorTable3DSize, 9));
  for (int series : {9, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE(series);
    ColorTable3D buffer{};
    const bool served = series == 10 || series == 13 || (series == 12 && !kImagingRulesOfSecond);
    EXPECT_EQ(Get3DColorTable(buffer.data(), 0, series, BuildProfile::kSeriesWith3DColorTable), served);
    EXPECT_EQ(buffer[0], served ? 9 : 0);
  }
}

// In the second build block 2 needs bit 7 as the only one of the upper four bits of the media flags; the
// full build looks at bit 7 alone.
TEST(ImagingRulesTest, MediaFlagsChooseBlock2ByBit7AndInTheSecondBuildOnlyWithBit7AloneOfTheUpperFour) {
  const WMAMPresetTable& table = GetWMAMPresetTable();
  const WMAMGammaSet* const bit7AloneOrNot = kImagingRulesOfSecond ? &table.block1Gamma : &table.block2Gamma;
  ASSERT_NE(table.block1Gamma.levels[0][128], table.block2Gamma.levels[0][128]);
  struct Case {
    int code, flags;
    const WMAMGammaSet* set;
  } const cases[] = {{0, 0x80, &table.block2Gamma}, {0, 0x18F, &table.block2Gamma}, {0, 0xC0, bit7AloneOrNot},
                     {0, 0x90, bit7AloneOrNot},      {0, 0xA3, bit7AloneOrNot},       {0, 0x40, &table.block1Gamma},
                     {259, 0xC0, &table.block3Gamma}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    auto params = std::make_unique<WMAMParams>();
    ASSERT_EQ(SetWMAMParamsByMedia(params.get(), 0, nullptr, 3, c.code, c.flags, BuildProfile::kMediaFlagsBlock2Mask),
              1);
    for (int b = 0; b < 3; ++b) {
      for (int i = 0; i < 256; i += 17) EXPECT_EQ(params->gamma.gammaTable[b][i], c.set->levels[2 - b][i]);
    }
  }
}

}  // namespace
}  // namespace qx::printctl
