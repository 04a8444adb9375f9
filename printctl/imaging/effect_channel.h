// One colour channel of the effect correction. The channels share nothing but the parameter block and
// the band (each writes only its own samples), so they run on threads of their own.
//
// Only the state carried from line to line is a chain: a line's window terms need nothing but the input,
// and its levels nothing but its own responses and the means of the lines before it. So the lines go in
// blocks through three steps, each of which takes the blocks in order: Prepare (the window's terms),
// Chain (the responses and the state) and Finish (the levels stored). Block b's Chain follows its
// Prepare and its Finish its Chain; the three steps of different blocks may run at once, with at most
// kEffectBlocksInFlight blocks between their Prepare and their Finish.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/band_layout.h"
#include "imaging/effect_params.h"

namespace qx {

inline constexpr int kEffectBlockLines = 16;
inline constexpr int kEffectBlocksInFlight = 4;

class EffectChannel {
 public:
  // Channel `channel` (0..2) of bands `in` and `out` of one size; kernel -1 for none, else 0..8.
  EffectChannel(const EffectParams& params, int channel, int kernel, const BandLayout& in, const BandLayout& out,
                bool topDown);

  // The doubles of the working block of a channel of bands `width` x `height`; 0 when three blocks'
  // bytes would not fit a size.
  static size_t WorkingDoubles(int width, int height, int kernel);
  // The small buffers, and the working block (of WorkingDoubles) the channel keeps its lines in until it
  // is destroyed; false when the buffers cannot be allocated. The block's contents need not be cleared:
  // every line is written there before it is read.
  bool Allocate(double* block);

  int Blocks() const { return (height_ + kEffectBlockLines - 1) / kEffectBlockLines; }
  // The steps of block `block`; Allocate must have succeeded.
  void Prepare(int block);
  void Chain(int block);
  void Finish(int block);

 private:
  // A block's lines between its steps, in the working block.
  struct Slot {
    double* terms = nullptr;        // the window sums of each line
    double* kernelTerms = nullptr;  // the kernel sums (with a kernel only)
    double* output = nullptr;       // the responses' y
  };

  int FirstLine(int block) const { return block * kEffectBlockLines; }
  int EndLine(int block) const;
  Slot& SlotOf(int block) { return slots_[block % kEffectBlocksInFlight]; }
  double* RingRow(int line) const { return ring_ + rowLength_ * (static_cast<size_t>(line) % ringRows_) + 1; }
  void LoadRow(int line);
  void StoreLine(int t);
  void LevelScale(int t);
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

  // The input lines as exact doubles of the 16-bit samples, line L in row L mod ringRows_ (rows of W + 2,
  // the end pixels replicated once). It holds every line a block between Prepare and Chain reads.
  double* ring_ = nullptr;
  const size_t rowLength_;
  const size_t ringRows_;
  int loadedLines_ = 0;  // Prepare's: lines 0 .. loadedLines_ - 1 were loaded
  Slot slots_[kEffectBlocksInFlight];

  // Chain's.
  std::vector<double> state_;
  std::vector<double> work_;     // W + 6: the end pixels replicated three times
  std::vector<double> seconds_;  // its e of each sample

  // Finish's.
  std::vector<double> values_;  // offset + y, clamped
  std::vector<int> bins_;       // the level bin of each value
  std::vector<int> levels_;     // the line as stored
  std::vector<double> means_;   // mean bin of each finished line
  int histogram_[kEffectBins] = {};
  double scaled_[kEffectBins] = {};  // the line's running average x its factor
};

}  // namespace qx
