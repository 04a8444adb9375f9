// The older series' 12-bit page on the largest page of series 12 (1868 x 5448): the caller's band put
// on the page canvas as the export does, then the print thread's 12-bit path (filter chain, gamma and
// WMAM into the 16-bit page), with the job's buffers reported beside the time.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

#include "api/legacy_print/legacy_image12.h"
#include "api/legacy_print/legacy_job.h"
#include "engines/print_data.h"
#include "imaging_bench_band.h"

namespace {

using qx::bench::BenchBand;

constexpr int16_t kPageWidth = 1868;
constexpr int16_t kPageHeight = 5448;

void BM_LegacyPage12(benchmark::State& state) {
  qx::bench::ThreadLimit limit(state);
  namespace pc = qx::printctl;
  // A band a little smaller than the page, so that the canvas is made as for a caller's photo.
  BenchBand band(kPageWidth - 8, kPageHeight - 8);
  QXAPrinterParams setP{};
  setP.ver = 210;
  setP.printPixel[0] = kPageWidth;
  setP.printPixel[1] = kPageHeight;
  QXAImageEffectParams piep{};
  piep.ver = 103;
  piep.ColorTabel = piep.DLLColorTabel = piep.ContrastTabel = piep.sharpness1 = -1;
  piep.linesharpness = piep.overcoatMode = piep.backOverCoat = -1;
  piep.sharpness0 = 3;
  piep.gamma = 258;
  piep.printMode = 257;
  const pc::LegacyTrace trace(nullptr);
  pc::Image12Steps steps;
  steps.series = 12;
  steps.multipanelPreset = true;
  size_t buffers = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto job = std::make_unique<pc::CPrintData>();
    job->SetPrinterParams_A(&setP);
    job->SetImageEffectParams_A(&piep, 12);
    if (job->SetBandImagePaperSize(band.band(), &setP) != 0) {
      state.SkipWithError("no page canvas");
      break;
    }
    state.ResumeTiming();
    QXDBandImageParams band16{};
    if (pc::RunImage12(*job, steps, &band16, trace) != 0) {
      state.SkipWithError("the 12-bit path failed");
      break;
    }
    // The job's own buffers: its 24-bit page and its 16-bit page.
    const QXRect& r = job->band.bounds;
    const size_t rows = static_cast<size_t>(r.bottom - r.top);
    buffers = static_cast<size_t>(job->band.rowBytes < 0 ? -job->band.rowBytes : job->band.rowBytes) * rows +
              static_cast<size_t>(band16.rowBytes < 0 ? -band16.rowBytes : band16.rowBytes) * rows;
    benchmark::DoNotOptimize(job->wmamBuf.get());
  }
  qx::bench::ReportMegapixels(state, int64_t{kPageWidth} * kPageHeight);
  state.counters["buffers MB"] = static_cast<double>(buffers) / (1 << 20);
  // The process's peak so far (the caller's band and the benchmark's own included).
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak RSS MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_LegacyPage12)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
