// The colour chain of the 23 family's engine on a full sheet band: 3D table, LUT and sharpening.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "data/generators/color_tables.h"
#include "imaging/image_filter.h"
#include "imaging/wmam_utility.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

// The grid is the neutral 3D table. Only the aptm member of the preset parameters reaches
// DoConvert, and a fresh CImageFilter is constructed on every pass.
void BM_ImageFilterConvert(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand band(kSheetWidth, kSheetHeight);
  const std::vector<uint8_t> grid = data::IdentityColorTable3D();
  std::vector<uint8_t> lut(768);
  // Three 256-entry inverting tables back to back; for example, entry 256 is 255 and entry 511 is
  // 0.
  for (size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<uint8_t>(255 - i % 256);
  auto params = std::make_unique<WMAMParams>();
  SetWMAMParamsByMedia(params.get(), 0, nullptr, 6, 0, 0, 0x80);
  for (auto _ : state) {
    CImageFilter filter;
    // Works in place, so each pass filters the previous pass's output.
    filter.DoConvert(band.band(), grid.data(), lut.data(), &params->aptm, 0);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_ImageFilterConvert)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
