// The band helpers on a full sheet band: the 3 x 256 table, the quarter turn, the packed RGB frame and the
// paper-size canvas.
#include <benchmark/benchmark.h>

#include "imaging/band_image.h"
#include "imaging/band_lut.h"
#include "imaging/band_reshape.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

// The table has kLUTSize entries, each 255 - (i & 255), which inverts every 256-entry section. For
// example, entry 0 is 255 and entry 300 is 255 - 44 = 211.
void BM_ApplyBandLUT(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand band(kSheetWidth, kSheetHeight);
  uint8_t table[kLUTSize];
  for (size_t i = 0; i < kLUTSize; ++i) table[i] = static_cast<uint8_t>(255 - (i & 255));
  for (auto _ : state) {
    ApplyBandLUT(band.band(), table);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_ApplyBandLUT)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// dst is built with the sides swapped (2730 x 1864), so it can hold the quarter-turned sheet.
void BM_CopyBandImageTransposed(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand src(kSheetWidth, kSheetHeight);
  BenchBand dst(kSheetHeight, kSheetWidth);
  for (auto _ : state) {
    CopyBandImageTransposed(src.band(), dst.band(), 3);
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, src.pixels());
}
BENCHMARK(BM_CopyBandImageTransposed)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertFromFrame2Dot(benchmark::State& state) {
  ThreadLimit limit(state);
  BenchBand src(kSheetWidth, kSheetHeight);
  // packed starts zeroed and is filled by every pass. It is freed only once, after the loop.
  QXDBandImageParams packed{};
  for (auto _ : state) {
    ConvertFromFrame2Dot(src.band(), &packed);
    benchmark::ClobberMemory();
  }
  DeleteBandImage(&packed);
  ReportMegapixels(state, src.pixels());
}
BENCHMARK(BM_ConvertFromFrame2Dot)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Has no ThreadLimit and no arguments, because ThreadLimit would read state.range(0), which this
// registration does not supply.
void BM_CreateCopyPaperSize(benchmark::State& state) {
  BenchBand src(kSheetWidth - 100, kSheetHeight - 100);
  // The source's 1764 x 2630 pixels are placed at 50..1814 by 50..2680, which leaves a 50-pixel
  // margin on every side of the 1864 x 2730 sheet.
  src.band()->bounds = {50, 50, kSheetWidth - 50, kSheetHeight - 50};
  for (auto _ : state) {
    // The canvas is made and freed inside the loop, so both the allocation and the release are
    // timed.
    QXDBandImageParams canvas{};
    CreateCopyPaperSize(&canvas, src.band(), kSheetWidth, kSheetHeight);
    DeleteBandImage(&canvas);
  }
  // Counts the full canvas (5,088,720 pixels) rather than the 4,639,320-pixel source.
  ReportMegapixels(state, int64_t{kSheetWidth} * kSheetHeight);
}
BENCHMARK(BM_CreateCopyPaperSize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
