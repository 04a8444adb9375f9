// The 12-bit chain on a full sheet band: gamma tables adjusted to the image, conversion, WMAM filter.
#include <benchmark/benchmark.h>

#include <memory>

#include "imaging/image_filter.h"
#include "imaging/wmam_utility.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

void BM_ImageFilterWMAM(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand band(kSheetWidth, kSheetHeight);
  BenchBand out(kSheetWidth, kSheetHeight, 6);
  auto params = std::make_unique<WMAMParams>();
  SetWMAMParamsByMedia(params.get(), 1, nullptr, 5, 0, 0x80, 0x80);
  for (auto _ : state) {
    CImageFilter filter;
    if (filter.DoWMAM(band.band(), out.band(), params.get(), QXImageSize{kSheetWidth, kSheetHeight}) != 0) {
      state.SkipWithError("the chain failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_ImageFilterWMAM)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
