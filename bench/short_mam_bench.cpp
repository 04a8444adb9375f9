// CShortMam, the line-sharpness row filter, on a full sheet band with the level 6 preset.
#include <benchmark/benchmark.h>

#include "imaging/short_mam.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

void BM_ShortMam(benchmark::State& state) {
  ThreadLimit limit(state);
  const ShortMamParams level6 = {200, 200, 168, 0, 0, 210, {469, 16, 8, 4, 2, 1}};
  BenchBand band(kSheetWidth, kSheetHeight);
  CShortMam mam;
  for (auto _ : state) {
    mam.DoShortMam(band.band(), level6, true);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_ShortMam)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
