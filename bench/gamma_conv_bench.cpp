// CGammaConv on a full sheet band: the table adjustment, and the conversion with the leading-row offset
// off (every preset) and on for the first rows.
#include <benchmark/benchmark.h>

#include "imaging/gamma_conv.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

// Every table falls by 12 per step, from 4095 at i = 0 to 4095 - 3060 = 1035 at i = 255, so every
// entry stays within 12 bits.
WMAMGammaParams BenchTables(double startOffset) {
  WMAMGammaParams p{};
  for (auto& t : p.gammaTable)
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint16_t>(4095 - i * 12);
  // startOffset is the only value that differs between the two conversion benchmarks: 0 in one and
  // 2000 in the other.
  p.startOffset = startOffset;
  p.darknessFactor = 3000;
  p.decayFactor = 3900;
  return p;
}

void RunConvert(benchmark::State& state, double startOffset) {
  ThreadLimit limit(state);
  BenchBand src(kSheetWidth, kSheetHeight);
  // The destination has 6 bytes per pixel, three 16-bit samples, for the converted output. The
  // tables are set once, before timing starts.
  BenchBand dst(kSheetWidth, kSheetHeight, 6);
  CGammaConv conv;
  conv.SetTables(BenchTables(startOffset));
  for (auto _ : state) {
    conv.Convert(src.band(), dst.band(), kSheetWidth, kSheetHeight, true);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, src.pixels());
}

// With an offset of 0, the leading-row adjustment is off.
void BM_GammaConvert(benchmark::State& state) { RunConvert(state, 0); }
void BM_GammaConvertLeadingOffset(benchmark::State& state) { RunConvert(state, 2000); }
BENCHMARK(BM_GammaConvert)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GammaConvertLeadingOffset)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Has no ThreadLimit and no arguments, so it runs with whatever imaging thread limit is in force.
void BM_GammaAdjustTables(benchmark::State& state) {
  BenchBand src(kSheetWidth, kSheetHeight);
  WMAMAdjustParams adjust{};
  for (double& f : adjust.factor) f = 1.0;
  adjust.startColumn = 12;
  adjust.endColumn = 60;
  adjust.rowsPerGroup = 128;
  CGammaConv conv;
  for (auto _ : state) {
    // The tables are rebuilt on every pass because AdjustTables receives them through a pointer,
    // so each pass starts from the same unadjusted tables. Building them is timed as well.
    WMAMGammaParams tables = BenchTables(0);
    // Passing the result through DoNotOptimize keeps the compiler from discarding the call.
    benchmark::DoNotOptimize(conv.AdjustTables(&tables, adjust, src.band(), kSheetWidth, kSheetHeight, true));
  }
  ReportMegapixels(state, src.pixels());
}
BENCHMARK(BM_GammaAdjustTables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
