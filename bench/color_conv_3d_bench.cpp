// CColorConv3D on a full sheet band, with lcms2 on the same 17 x 17 x 17 grid beside it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "data/generators/color_tables.h"
#include "imaging/color_conv_3d.h"
#include "imaging_bench_band.h"

#ifdef QX_HAVE_LCMS2
#include <lcms2.h>
#endif

namespace qx::bench {
namespace {

// The neutral grid with every node moved a little, so that no conversion can take a shortcut.
std::vector<uint8_t> BenchGrid() {
  std::vector<uint8_t> grid = data::IdentityColorTable3D();
  std::mt19937 rng(2);
  for (uint8_t& b : grid) b = static_cast<uint8_t>(std::clamp<int>(b + static_cast<int>(rng() % 9) - 4, 0, 255));
  return grid;
}

void BM_ColorConv3D(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand band(kSheetWidth, kSheetHeight);
  const std::vector<uint8_t> grid = BenchGrid();
  CColorConv3D conv;
  conv.LoadTable(grid.data());
  for (auto _ : state) {
    conv.ConvertImage(band.data(), kSheetWidth, kSheetHeight, band.band()->rowBytes, true);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_ColorConv3D)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef QX_HAVE_LCMS2
// The grid as a device link of one CLUT stage: input red, green, blue (red fastest in lcms2's order is
// the last channel), output red, green, blue; pixels in blue, green, red byte order.
cmsHTRANSFORM MakeTransform(const std::vector<uint8_t>& grid, cmsUInt32Number flags) {
  std::vector<cmsUInt16Number> table(grid.size());
  // lcms2 indexes the CLUT with the first input channel slowest: (r x 17 + g) x 17 + b.
  for (int r = 0; r < 17; ++r)
    for (int g = 0; g < 17; ++g)
      for (int b = 0; b < 17; ++b) {
        const uint8_t* entry = grid.data() + ((b * 17 + g) * 17 + r) * 3;
        cmsUInt16Number* node = table.data() + ((r * 17 + g) * 17 + b) * 3;
        node[0] = static_cast<cmsUInt16Number>(entry[2] * 257);
        node[1] = static_cast<cmsUInt16Number>(entry[1] * 257);
        node[2] = static_cast<cmsUInt16Number>(entry[0] * 257);
      }
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 17, 3, 3, table.data()));
  cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(link, 4.3);
  cmsSetDeviceClass(link, cmsSigLinkClass);
  cmsSetColorSpace(link, cmsSigRgbData);
  cmsSetPCS(link, cmsSigRgbData);
  cmsWriteTag(link, cmsSigAToB0Tag, pipeline);
  cmsPipelineFree(pipeline);
  cmsHTRANSFORM transform = cmsCreateTransform(link, TYPE_BGR_8, nullptr, TYPE_BGR_8, INTENT_PERCEPTUAL, flags);
  cmsCloseProfile(link);
  return transform;
}

void RunLcms(benchmark::State& state, cmsUInt32Number flags) {
  BenchBand band(kSheetWidth, kSheetHeight);
  cmsHTRANSFORM transform = MakeTransform(BenchGrid(), flags);
  if (transform == nullptr) {
    state.SkipWithError("lcms2 refused the grid");
    return;
  }
  for (auto _ : state) {
    cmsDoTransform(transform, band.data(), band.data(), static_cast<cmsUInt32Number>(band.pixels()));
    benchmark::ClobberMemory();
  }
  cmsDeleteTransform(transform);
  ReportMegapixels(state, band.pixels());
}

// lcms2 as it optimises 8-bit transforms by default, and with the grid evaluated as given.
void BM_Lcms2Optimised(benchmark::State& state) { RunLcms(state, 0); }
void BM_Lcms2GridAsGiven(benchmark::State& state) { RunLcms(state, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE); }
BENCHMARK(BM_Lcms2Optimised)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lcms2GridAsGiven)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
