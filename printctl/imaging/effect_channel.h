// One colour channel of the effect correction. The channels share nothing but the parameter block and
// the band (each writes only its own samples), so they run on threads of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "band_layout.h"
#include "effect_params.h"

namespace qx {

class EffectChannel {
 public:
  // Channel `channel` (0..2) of bands `in` and `out` of one size; kernel -1 for none, else 0..8.
  EffectChannel(const EffectParams& params, int channel, int kernel, const BandLayout& in, const BandLayout& out,
                bool topDown);

  // The working buffers; false when they cannot be allocated.
  bool Allocate();
  // Corrects every line of the channel; Allocate must have succeeded.
  void Run();

 private:
  void LoadWindowRow(double* row, int t) const;
  void RotateWindow(bool nextLoads);
  void FirstPass();
  void SecondPass(int t);
  void ThirdPass(int t);
  void StoreLine(int t);
  uint8_t* Line(const BandLayout& band, int t) const { return band.Row(topDown_ ? t : height_ - 1 - t); }

  const EffectParams& params_;
  const int channel_;
  const int kernel_;
  const BandLayout& in_;
  const BandLayout& out_;
  const bool topDown_;
  const int width_;
  const int height_;
  double responseIn_[2 * kEffectBins];   // E0 then E1, indexed by a difference's signed bin
  double responseOut_[2 * kEffectBins];  // E2 then E3

  // The line window as exact doubles of the 16-bit samples (rows of W + 2, the end pixels replicated once);
  // the rows are rotated instead of moved, each pointer is at the row's first own sample.
  std::vector<double> windowBlock_;
  double* window_[kEffectWindowRows] = {};
  std::vector<double> state_;
  std::vector<double> work_;         // W + 6: the end pixels replicated three times
  std::vector<double> output_;       // the first pass's y
  std::vector<double> seconds_;      // its e of each sample
  std::vector<double> terms_;        // the window sums of the line
  std::vector<double> kernelTerms_;  // the kernel sums (with a kernel only)
  std::vector<double> values_;       // offset + y, clamped
  std::vector<int> bins_;            // the level bin of each value
  std::vector<int> levels_;          // the line as stored
  std::vector<double> means_;        // mean bin of each processed line
  int histogram_[kEffectBins] = {};
  double scaled_[kEffectBins] = {};  // the line's running average x its factor
};

}  // namespace qx
