// A full sheet band of random pixels for the imaging benchmarks, and the thread counts they compare.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "imaging/imaging_types.h"
#include "imaging/parallel_rows.h"

namespace qx::bench {

inline constexpr int32_t kSheetWidth = 1864;
inline constexpr int32_t kSheetHeight = 2730;

// A 24-bit (or 16-bit) band of the given size in bottom-up rows, filled with random samples.
class BenchBand {
 public:
  BenchBand(int32_t width, int32_t height, int bytesPerPixel = 3, uint32_t seed = 1)
      : pixels_(static_cast<size_t>(width) * height * bytesPerPixel) {
    std::mt19937 rng(seed);
    for (uint8_t& b : pixels_) b = static_cast<uint8_t>(rng());
    band_ = {pixels_.data(), width * bytesPerPixel, {0, 0, width, height}};
  }
  QXDBandImageParams* band() { return &band_; }
  uint8_t* data() { return pixels_.data(); }
  int64_t pixels() const { return int64_t{band_.bounds.right} * band_.bounds.bottom; }

 private:
  std::vector<uint8_t> pixels_;
  QXDBandImageParams band_;
};

// Runs with the thread limit of the benchmark's first argument (0: all hardware threads).
class ThreadLimit {
 public:
  explicit ThreadLimit(const benchmark::State& state) : previous_(SetImagingThreadLimit(static_cast<int>(state.range(0)))) {}
  ~ThreadLimit() { SetImagingThreadLimit(previous_); }

 private:
  int previous_;
};

inline void ReportMegapixels(benchmark::State& state, int64_t pixelsPerIteration) {
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixelsPerIteration) * 1e-6 *
                                                  static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}

}  // namespace qx::bench
