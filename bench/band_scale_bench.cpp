// ScaleImage from a full sheet band; megapixels are counted on the source.
#include <benchmark/benchmark.h>

#include "imaging/band_scale.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

void BM_ScaleImage(benchmark::State& state) {
  ThreadLimit limit(state);
  const int percent = static_cast<int>(state.range(1));
  BenchBand src(kSheetWidth, kSheetHeight);
  // The destination size uses integer division. At 73%, for example, it is 1864 * 73 / 100 = 1360
  // by 2730 * 73 / 100 = 1992.
  BenchBand dst(kSheetWidth * percent / 100, kSheetHeight * percent / 100);
  for (auto _ : state) {
    ScaleImage(src.band(), dst.band(), static_cast<int16_t>(percent));
    benchmark::ClobberMemory();
  }
  // Counting the source keeps the rates comparable across every scale.
  ReportMegapixels(state, src.pixels());
}
// Two thread settings times six scales gives twelve runs. range(0) is the thread limit and
// range(1) the percent.
BENCHMARK(BM_ScaleImage)
    ->ArgsProduct({{1, 0}, {25, 50, 73, 100, 137, 200}})
    ->ArgNames({"threads", "percent"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
