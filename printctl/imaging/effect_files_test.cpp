// The effect and matte files shipped beside the library (written by the product-data generator).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/image_effect23.h"
#include "imaging/image_effect23_test_support.h"
#include "imaging/own_module.h"
#include "platform/files.h"

namespace qx {
namespace {

TEST(ShippedEffectFilesTest, EachReadsAndLeavesABandUnchanged) {
  const std::string folder = OwnModuleFolder();
  ASSERT_FALSE(folder.empty());
  // The shipped files by name: other tests put files of their own into the folder for a moment.
  const std::vector<std::string> names = {"QX23_01.csv",  "QX23_02.csv",  "QX23_03.csv",  "QX85H_01.csv",
                                          "QX41D_01.csv", "QX41D_02.csv", "QX41D_03.csv", "QX41D_04.csv"};
  const std::vector<std::string> present = plat::ListFiles(folder, "*.csv");
  for (const std::string& name : names) {
    ASSERT_NE(std::find(present.begin(), present.end(), name), present.end()) << name;
  }
  testing::EffectBand16 band(1864, 24, -1);
  band.FillRandom(23);
  const std::vector<uint8_t> original = band.pixels;
  for (const std::string& name : names) {
    auto params = std::make_unique<EffectParams>();
    params->flags = 2;  // the engines' request with the reverse/skip regions
    CImageEffect23 effect;
    ASSERT_TRUE(effect.LoadParameterFile((folder + name).c_str(), params.get())) << name;
    for (int level : {-1, 0, 8}) {
      ASSERT_EQ(effect.DoEffect(&band.band, &band.band, params.get(), level, 1), 1) << name;
      EXPECT_EQ(band.pixels, original) << name << " level " << level;
    }
    // A band of mid levels holds no near-white region.
    EXPECT_EQ(effect.JudgeRegion(&band.band, params.get(), 1, 1, 1), 1) << name;
  }
}

TEST(ShippedEffectFilesTest, MatteFilesAreFlatFullCoats) {
  const std::string folder = OwnModuleFolder();
  struct Matte {
    const char* name;
    size_t samples;
  };
  for (const Matte& m : {Matte{"D23MAT02.raw", 1864u * 2742}, Matte{"RMATTE01.raw", 1864u * 2454},
                         Matte{"RMATTE02.raw", 1864u * 2454}, Matte{"D41MAT01.raw", 1864u * 2742},
                         Matte{"D41MAT02.raw", 1864u * 2742}, Matte{"R85MAT01.raw", 1864u * 2454},
                         Matte{"R85MAT02.raw", 1864u * 2454}}) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(folder + m.name, &bytes)) << m.name;
    ASSERT_EQ(bytes.size(), 2 * m.samples) << m.name;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xFF), static_cast<long>(bytes.size())) << m.name;
  }
}

}  // namespace
}  // namespace qx
