// The older series' send-image pipeline on a full sheet band (series 9: 3D colour table, LUT, smoothing,
// sharpening, line sharpening and the row filter), with the neutral grid as the colour resource.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/generators/color_tables.h"
#include "imaging/color_resources.h"
#include "imaging/image_filter.h"
#include "imaging_bench_band.h"
#include "platform/resources.h"

namespace qx::bench {
namespace {

const int kAnchor = 0;

void BM_ImageFilterPipeline(benchmark::State& state) {
  ThreadLimit limit(state);
  const std::vector<uint8_t> grid = data::IdentityColorTable3D();
  const plat::ResourceRegistrar resource(&kAnchor, kColorResourceType, kColorTable3DType1Id, grid.data(), grid.size());
  BenchBand band(kSheetWidth, kSheetHeight);
  std::vector<uint8_t> lut(768);
  for (size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<uint8_t>(i % 256);
  for (auto _ : state) {
    CImageFilter filter;
    if (filter.DoConvert(band.band(), 0, lut.data(), 2, 10, 6, 0, 141, 9) != 0) {
      state.SkipWithError("the pipeline failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_ImageFilterPipeline)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
