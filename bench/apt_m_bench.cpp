// CAptM, the directional sharpening, on a full sheet band: a preset with all eight directions, and the
// line-sharpness block of the older series with three.
#include <benchmark/benchmark.h>

#include "imaging/apt_m.h"
#include "imaging/sharpness_params.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

// Sharpens the band in place with a fresh CAptM each pass, so the object's construction is timed
// along with the filter. ThreadLimit reads the first argument and restores the previous limit when
// the function returns.
void BM_AptMPreset(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand band(kSheetWidth, kSheetHeight);
  for (auto _ : state) {
    CAptM aptm;
    // The band is not restored between passes, so each pass sharpens the previous pass's output
    // rather than the original random samples.
    aptm.DoAptM(band.band(), 5, 0, 7);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
// Arg(1) runs on one thread and Arg(0) on all. Real time is used because work on the imaging
// threads would not show in the main thread's CPU time.
BENCHMARK(BM_AptMPreset)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AptMSharpnessLevel(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand band(kSheetWidth, kSheetHeight);
  AptMParams params;
  ShortMamParams unused;
  // The parameters are filled once, before timing starts. The ShortMamParams output is filled too
  // but never used.
  GetSharpnessParams(&params, &unused, 6, 5);
  for (auto _ : state) {
    CAptM aptm;
    aptm.DoAptMwithParams(band.band(), &params, 0);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_AptMSharpnessLevel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes into a second buffer, so the source band is the same on every pass. Only out's pixel
// pointer is passed; its band descriptor is not used.
void BM_AptMToBuffer(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand band(kSheetWidth, kSheetHeight);
  BenchBand out(kSheetWidth, kSheetHeight);
  for (auto _ : state) {
    CAptM aptm;
    aptm.DoAptMToBuffer(band.band(), out.data(), 5, 0, 7);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_AptMToBuffer)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
