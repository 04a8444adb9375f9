// The image processing of one 23-family job on a full sheet (1864 x 2730, 24-bit) with the shipped
// product files: the whole effect step as the job's thread runs it at 1, 2, 4 and all imaging threads
// (argument 0), with its speed-up over one thread as a counter, and each of its stages alone at one and
// at all threads, so that the time per sheet and each stage's share can be read side by side.
//
//   taskset -c 2-7 build/bench/bin/job_image_processing_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engines/family23/dll_func23.h"
#include "imaging/band_buffer_cache.h"
#include "imaging/band_image.h"
#include "imaging/image_effect23.h"
#include "imaging/own_module.h"
#include "imaging/parallel_rows.h"
#include "imaging_bench_band.h"

namespace {

using qx::bench::BenchBand;
using qx::bench::kSheetHeight;
using qx::bench::kSheetWidth;
using qx::bench::ThreadLimit;

// Times the calls handed to it and reports the threads and, against the run of one thread (which runs
// first), the speed-up of a sheet's processing.
class SpeedUp {
 public:
  explicit SpeedUp(benchmark::State& state) : state_(state) {}
  template <typename Call>
  void Time(Call&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ~SpeedUp() {
    const double perSheet = seconds_ / static_cast<double>(std::max<benchmark::IterationCount>(state_.iterations(), 1));
    state_.counters["threads"] = qx::ImagingThreads();
    if (qx::ImagingThreads() == 1) oneThread_ = perSheet;
    if (oneThread_ > 0 && perSheet > 0) state_.counters["speed-up"] = oneThread_ / perSheet;
  }

 private:
  benchmark::State& state_;
  double seconds_ = 0;
  static inline double oneThread_ = 0;
};

// 1, 2, 4 and all threads; then one and all for a stage alone.
void SheetThreads(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(2)->Arg(4)->Arg(0); }
void StageThreads(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(0); }

// The reverse and skip judgement runs for the "KG" print size only; the sheet is judged as one.
QXAPrinterParams JudgedParams() {
  QXAPrinterParams params{};
  params.ver = 100;
  params.printPixel[0] = 1864;
  params.printPixel[1] = 1218;
  return params;
}

QXAImageEffectParams ShippedGrid() {
  QXAImageEffectParams piep{};
  piep.ver = 103;
  piep.ColorTabel = piep.ContrastTabel = -1;
  piep.DLLColorTabel = 0;  // the model's grid file
  piep.sharpness0 = 3;
  piep.sharpness1 = piep.gamma = piep.printMode = piep.linesharpness = -1;
  return piep;
}

std::string EffectFile() { return qx::OwnModuleFolder() + "QX23_01.csv"; }

// A 16-bit band of the sheet's size in the same row order as BenchBand's.
struct Band16 {
  Band16() : samples(static_cast<size_t>(kSheetWidth) * kSheetHeight * 3) {
    band = {reinterpret_cast<uint8_t*>(samples.data()), 6 * kSheetWidth, {0, 0, kSheetWidth, kSheetHeight}};
  }
  std::vector<uint16_t> samples;
  QXDBandImageParams band;
};

// The loaded effect block of the shipped file, asking for the region sets.
std::unique_ptr<qx::EffectParams> LoadedBlock(benchmark::State& state) {
  auto block = std::make_unique<qx::EffectParams>();
  block->flags = 2;
  qx::CImageEffect23 effect;
  if (!effect.LoadParameterFile(EffectFile().c_str(), block.get())) state.SkipWithError("no effect file");
  return block;
}

// The whole step: colour grid, effect file, 8-bit to 16-bit, correction, reverse and skip.
void BM_DoImageEffect(benchmark::State& state) {
  const ThreadLimit threads(state);
  BenchBand source(kSheetWidth, kSheetHeight);
  BenchBand band(kSheetWidth, kSheetHeight);
  Band16 out;
  qx::printctl::CDllFunc23 engine;
  const QXAPrinterParams params = JudgedParams();
  const QXAImageEffectParams piep = ShippedGrid();
  SpeedUp speedUp(state);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(band.data(), source.data(), static_cast<size_t>(source.pixels()) * 3);
    state.ResumeTiming();
    int16_t printMode = 0;
    uint8_t reverse = 1, skip = 1;
    int32_t result = 0;
    speedUp.Time([&] {
      result = engine.DoImageEffect(band.band(), &out.band, &params, &piep, nullptr, &printMode, &reverse, &skip);
    });
    if (result != 0) state.SkipWithError("DoImageEffect failed");
    benchmark::DoNotOptimize(out.samples.data());
  }
  qx::bench::ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_DoImageEffect)->Apply(SheetThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DoColorConvert(benchmark::State& state) {
  const ThreadLimit threads(state);
  state.counters["threads"] = qx::ImagingThreads();
  BenchBand band(kSheetWidth, kSheetHeight);
  qx::printctl::CDllFunc23 engine;
  const QXAImageEffectParams piep = ShippedGrid();
  for (auto _ : state) {
    if (engine.DoColorConvert(band.band(), &piep) != 0) state.SkipWithError("DoColorConvert failed");
    benchmark::DoNotOptimize(band.data());
  }
  qx::bench::ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_DoColorConvert)->Apply(StageThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// A job's 16-bit band as a stream of jobs takes it, written whole as the effect writes it: a fresh
// block each time (argument 0), or the block of the last job from the reuse cache (argument 1).
void BM_CreateBandImage16(benchmark::State& state) {
  const bool reused = state.range(0) != 0;
  const QXRect sheet{0, 0, kSheetWidth, kSheetHeight};
  for (auto _ : state) {
    QXDBandImageParams band16{};
    const int made = reused ? qx::CreateReusedBandImage16(&band16, sheet, 1) : qx::CreateBandImage16(&band16, sheet, 1);
    if (made == 0) state.SkipWithError("CreateBandImage16 failed");
    std::memset(band16.baseAddr, 0, size_t{6} * kSheetWidth * kSheetHeight);
    benchmark::DoNotOptimize(band16.baseAddr);
    qx::DeleteBandImage(&band16);
  }
  qx::FreeBandBuffers();
}
BENCHMARK(BM_CreateBandImage16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadParameterFile(benchmark::State& state) {
  auto block = std::make_unique<qx::EffectParams>();
  qx::CImageEffect23 effect;
  for (auto _ : state) {
    block->flags = 2;
    if (!effect.LoadParameterFile(EffectFile().c_str(), block.get())) state.SkipWithError("no effect file");
    benchmark::DoNotOptimize(block.get());
  }
}
BENCHMARK(BM_LoadParameterFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sheet already spread over 16 bits by the shipped effect file, as the later stages find it.
struct SheetInput {
  explicit SheetInput(benchmark::State& state) : block(LoadedBlock(state)) {
    qx::ApplyEffectTable(band.band(), &out.band, block.get());
  }
  BenchBand band{kSheetWidth, kSheetHeight};
  Band16 out;
  std::unique_ptr<qx::EffectParams> block;
};

void BM_ApplyEffectTable(benchmark::State& state) {
  const ThreadLimit threads(state);
  state.counters["threads"] = qx::ImagingThreads();
  SheetInput sheet(state);
  for (auto _ : state) {
    if (qx::ApplyEffectTable(sheet.band.band(), &sheet.out.band, sheet.block.get()) == 0) state.SkipWithError("failed");
    benchmark::DoNotOptimize(sheet.out.samples.data());
  }
  qx::bench::ReportMegapixels(state, sheet.band.pixels());
}
BENCHMARK(BM_ApplyEffectTable)->Apply(StageThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DoEffect(benchmark::State& state) {
  const ThreadLimit threads(state);
  state.counters["threads"] = qx::ImagingThreads();
  SheetInput sheet(state);
  qx::CImageEffect23 effect;
  for (auto _ : state) {
    // In place, as the engine runs it; the neutral file leaves the samples as they are.
    if (effect.DoEffect(&sheet.out.band, &sheet.out.band, sheet.block.get(), 3, 1) == 0) {
      state.SkipWithError("DoEffect failed");
    }
    benchmark::DoNotOptimize(sheet.out.samples.data());
  }
  qx::bench::ReportMegapixels(state, sheet.band.pixels());
}
BENCHMARK(BM_DoEffect)->Apply(StageThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JudgeRegion(benchmark::State& state) {
  const ThreadLimit threads(state);
  state.counters["threads"] = qx::ImagingThreads();
  SheetInput sheet(state);
  qx::CImageEffect23 effect;
  for (auto _ : state) {
    // Reverse and skip in one pass, as the engine judges a "KG" print.
    int reverse = 0, skip = 0;
    effect.JudgeRegions(&sheet.out.band, sheet.block.get(), 1, 1, &reverse, &skip);
    benchmark::DoNotOptimize(reverse);
    benchmark::DoNotOptimize(skip);
  }
  qx::bench::ReportMegapixels(state, sheet.band.pixels());
}
BENCHMARK(BM_JudgeRegion)->Apply(StageThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
