// The 23 family's effect correction on a full sheet band, fast form against the plain reference form,
// with the neutral block and with a random non-trivial one (kernel 4), on one thread and on all.
#include <benchmark/benchmark.h>

#include <memory>

#include "imaging/image_effect23.h"
#include "imaging/image_effect23_reference.h"
#include "imaging/image_effect23_test_support.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

std::unique_ptr<EffectParams> Block(bool random) {
  return random ? testing::RandomEffectParams(7) : testing::NeutralEffectParams();
}

template <bool kReference>
void RunEffect(benchmark::State& state) {
  const ThreadLimit limit(state);
  const auto params = Block(state.range(1) != 0);
  const testing::EffectBand16 source = [] {
    testing::EffectBand16 band(kSheetWidth, kSheetHeight, -1);
    band.FillRandom(1);
    return band;
  }();
  testing::EffectBand16 band = source;
  for (auto _ : state) {
    state.PauseTiming();
    band.pixels = source.pixels;
    state.ResumeTiming();
    int result;
    if constexpr (kReference) {
      result = testing::ReferenceDoEffect(&band.band, &band.band, params.get(), 4, 1);
    } else {
      CImageEffect23 effect;
      result = effect.DoEffect(&band.band, &band.band, params.get(), 4, 1);
    }
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, int64_t{kSheetWidth} * kSheetHeight);
}

void BM_DoEffect(benchmark::State& state) { RunEffect<false>(state); }
void BM_DoEffectReference(benchmark::State& state) { RunEffect<true>(state); }
// Arguments: the thread limit (0: all); 0 the neutral block, 1 a random block.
BENCHMARK(BM_DoEffect)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DoEffectReference)->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
