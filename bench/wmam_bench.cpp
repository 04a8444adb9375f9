// CWMam, the WMAM filter, on a full sheet band of 12-bit samples with the built-in coefficients.
#include <benchmark/benchmark.h>

#include <memory>

#include "imaging/wmam.h"
#include "imaging/wmam_utility.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

void BM_WMam(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand band(kSheetWidth, kSheetHeight, 6);
  auto* samples = reinterpret_cast<uint16_t*>(band.data());
  for (int64_t i = 0; i < band.pixels() * 3; ++i) samples[i] &= 0x0FFF;
  auto params = std::make_unique<WMAMParams>();
  SetWMAMParams(params.get(), 0, nullptr, 9);
  for (auto _ : state) {
    CWMam wmam;
    wmam.SetParams(params->wmam);
    wmam.Process(band.band(), 1);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_WMam)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
