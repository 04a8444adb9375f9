// CColorTblConv on a full sheet band with the neutral tables, loaded and freed on every call as the
// conversion does.
#include <benchmark/benchmark.h>

#include "data/generators/color_tables.h"
#include "imaging/color_resources.h"
#include "imaging/color_tbl_conv.h"
#include "imaging/color_test_resources.h"
#include "imaging_bench_band.h"

namespace qx::bench {
namespace {

// Registers the weight tables and set 0's tables before the loop, because DoColConvert loads them
// itself on each call.
void BM_ColorTblConv(benchmark::State& state) {
  ThreadLimit limit(state);
  testing::TestResources resources;
  // These are the BT.601 luma and colour-difference coefficients. The magnitudes in each triple
  // sum to 1, for example 0.1687 + 0.3313 + 0.5.
  resources.Add(kLuminanceWeightsId, data::WeightTable(0.299, 0.587, 0.114));
  resources.Add(kBlueDifferenceWeightsId, data::WeightTable(0.1687, 0.3313, 0.5));
  resources.Add(kRedDifferenceWeightsId, data::WeightTable(0.5, 0.4187, 0.0813));
  auto tables = data::TableSet(0);
  // Set 0's tables go to consecutive ids starting at kTableSet0FirstId. The moved-from entries
  // left in tables are not used again.
  for (int i = 0; i < kTablesPerSet; ++i) resources.Add(kTableSet0FirstId + i, std::move(tables[static_cast<size_t>(i)]));
  BenchBand band(kSheetWidth, kSheetHeight);
  CColorTblConv conv;
  for (auto _ : state) {
    if (!conv.DoColConvert(band.band(), 0)) {
      state.SkipWithError("tables missing");
      // SkipWithError does not leave the loop by itself, so break is needed to stop the run.
      break;
    }
    benchmark::ClobberMemory();
  }
  ReportMegapixels(state, band.pixels());
}
BENCHMARK(BM_ColorTblConv)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qx::bench

BENCHMARK_MAIN();
