/*
 * Runs one channel of an effect filter over a band, writing 16-bit levels at 2 * channel within
 * 6-byte output pixels. Input lines go into a ring of rows padded with one replicated pixel at
 * each end. Lines are processed in blocks, each with a slot of buffers: Prepare fills neighbour
 * terms from a window of lines, Chain computes responses and carries state_ from line to line, and
 * Finish clamps, histograms, level-scales and stores each line. Allocate must come first. Prepare
 * and Chain must take blocks in ascending order, since loadedLines_ and state_ persist between
 * calls. Finish must take lines in order, because LevelScale reads the means of earlier lines.
 */
#include "imaging/effect_channel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "imaging/effect_line_kernels.h"

namespace qx {
namespace {

constexpr int kRowPad = 1;           // one replicated pixel at each end of a ring row
constexpr int kWorkPad = 3;          // three replicated pixels at each end of the work line
constexpr int kWindowReach = 5;      // window rows above and below the current line
constexpr int kProfileWidth = 1864;  // the line width the profile table D is made for

// A Prepare may load up to kWindowReach lines past its block while the oldest block in flight and the
// Prepare's own window still read theirs.
constexpr int kRingSpan = kEffectBlocksInFlight * kEffectBlockLines + 2 * kWindowReach + 6;

// The ring holds at least one row and at most kRingSpan rows.
size_t RingRows(int height) { return static_cast<size_t>(std::clamp(height, 1, kRingSpan)); }

}  // namespace

EffectChannel::EffectChannel(const EffectParams& params, int channel, int kernel, const BandLayout& in,
                             const BandLayout& out, bool topDown)
    : params_(params),
      channel_(channel),
      kernel_(kernel),
      in_(in),
      out_(out),
      topDown_(topDown),
      width_(in.width),
      height_(in.height),
      rowLength_(static_cast<size_t>(in.width) + 2 * kRowPad),
      ringRows_(RingRows(in.height)) {
  // responseIn_ is E0 then E1 and responseOut_ is E2 then E3, each part kEffectBins long.
  std::copy(params.E0, params.E0 + kEffectBins, responseIn_);
  std::copy(params.E1, params.E1 + kEffectBins, responseIn_ + kEffectBins);
  std::copy(params.E2, params.E2 + kEffectBins, responseOut_);
  std::copy(params.E3, params.E3 + kEffectBins, responseOut_ + kEffectBins);
}

size_t EffectChannel::WorkingDoubles(int width, int height, int kernel) {
  if (width <= 0 || height <= 0) return 0;
  const uint64_t n = static_cast<uint64_t>(width);
  // A kernel adds a third per-line buffer, kernelTerms, to each slot.
  const uint64_t linesPerSlot = uint64_t{kernel >= 0 ? 3u : 2u} * kEffectBlockLines;
  // Counts the padded ring rows plus every slot's lines, in 64-bit so large bands do not wrap. The
  // result is 0 when three such areas would not fit in a size_t byte count.
  const uint64_t doubles = (n + 2 * kRowPad) * RingRows(height) + kEffectBlocksInFlight * linesPerSlot * n;
  return doubles <= SIZE_MAX / (3 * sizeof(double)) ? static_cast<size_t>(doubles) : 0;
}

// Lays out the caller's block in the order WorkingDoubles counts: the ring first, then each slot's
// terms, output and (with a kernel) kernelTerms. The block must hold that many doubles and is not
// owned here.
bool EffectChannel::Allocate(double* block) {
  const size_t n = static_cast<size_t>(width_);
  const size_t lines = n * kEffectBlockLines;
  ring_ = block;
  double* next = block + rowLength_ * ringRows_;
  for (Slot& slot : slots_) {
    slot.terms = next;
    next += lines;
    slot.output = next;
    next += lines;
    if (kernel_ >= 0) {
      slot.kernelTerms = next;
      next += lines;
    }
  }
  try {
    // Every pixel's state starts at entry 255 of this channel's input table.
    state_.assign(n, params_.inputTables[channel_][255]);
    work_.assign(n + 2 * kWorkPad, 0.0);
    seconds_.assign(n, 0.0);
    values_.assign(n, 0.0);
    bins_.assign(n, 0);
    levels_.assign(n, 0);
    means_.assign(static_cast<size_t>(height_), 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  loadedLines_ = 0;
  return true;
}

// The last block stops at the band's height, so it may be shorter than kEffectBlockLines.
int EffectChannel::EndLine(int block) const { return std::min(height_, FirstLine(block) + kEffectBlockLines); }

void EffectChannel::LoadRow(int line) {
  double* row = RingRow(line);
  EffectLoadSamples(Line(in_, line) + 2 * channel_, width_, row);
  // The edge pixels are copied into the pads at -1 and width.
  row[-1] = row[0];
  row[width_] = row[width_ - 1];
}

void EffectChannel::Prepare(int block) {
  Slot& slot = SlotOf(block);
  const bool withKernel = kernel_ >= 0;
  const double* kernel = withKernel ? params_.K + 8 * kernel_ : nullptr;
  const size_t n = static_cast<size_t>(width_);
  for (int t = FirstLine(block); t < EndLine(block); ++t) {
    // Lines are read once, in order, before any of them is stored (the band may be its own destination).
    for (const int last = std::min(t + kWindowReach, height_ - 1); loadedLines_ <= last; ++loadedLines_) {
      LoadRow(loadedLines_);
    }
    // Beyond the band's ends its first and last lines stand in.
    const double* rows[kEffectWindowRows];
    // Window rows above the first line or below the last are taken from the first or last line.
    for (int k = 0; k < kEffectWindowRows; ++k) rows[k] = RingRow(std::clamp(t - kWindowReach + k, 0, height_ - 1));
    // The offset of line t within the slot's per-line buffers.
    const size_t at = n * static_cast<size_t>(t - FirstLine(block));
    EffectNeighbourTerms(rows, width_, params_.F, params_.G, kernel, slot.terms + at,
                         withKernel ? slot.kernelTerms + at : nullptr);
  }
}

void EffectChannel::Chain(int block) {
  Slot& slot = SlotOf(block);
  const size_t n = static_cast<size_t>(width_);
  const bool withKernel = kernel_ >= 0;
  // w starts three doubles in, past the left pad.
  double* w = work_.data() + kWorkPad;
  for (int t = FirstLine(block); t < EndLine(block); ++t) {
    const size_t at = n * static_cast<size_t>(t - FirstLine(block));
    // EffectSmoothState rewrites state_ for each line and the next line reads it, so lines must be
    // chained in order.
    EffectResponses(RingRow(t), state_.data(), slot.terms + at, withKernel ? slot.kernelTerms + at : nullptr, width_,
                    responseIn_, responseOut_, seconds_.data(), slot.output + at, w);
    // Three copies of each end value go into each pad, so the smoothing can read past the line's
    // ends.
    for (int j = 1; j <= kWorkPad; ++j) {
      w[-j] = w[0];
      w[width_ - 1 + j] = w[width_ - 1];
    }
    EffectSmoothState(w, width_, params_.H, state_.data());
  }
}

void EffectChannel::Finish(int block) {
  const Slot& slot = SlotOf(block);
  const size_t n = static_cast<size_t>(width_);
  const int32_t* offsets[3] = {params_.A, params_.B, params_.C};
  for (int t = FirstLine(block); t < EndLine(block); ++t) {
    // The offset table is A, B or C by channel; lines past kEffectLines - 1 reuse the last entry.
    const double offset = static_cast<double>(offsets[channel_][std::min(t, kEffectLines - 1)]);
    EffectClampedValues(slot.output + n * static_cast<size_t>(t - FirstLine(block)), offset, width_, values_.data(),
                        bins_.data());
    std::memset(histogram_, 0, sizeof histogram_);
    for (const int bin : bins_) ++histogram_[bin];
    LevelScale(t);
    StoreLine(t);
  }
}

void EffectChannel::LevelScale(int t) {
  const double* J = params_.J;
  const int* count = histogram_;
  long long weighted = 0;
  // The mean bin index is the sum of bin * count divided by the width.
  for (int b = 0; b < kEffectBins; ++b) weighted += static_cast<long long>(b) * count[b];
  const double mean = static_cast<double>(weighted) / width_;
  means_[t] = mean;
  const double m1 = means_[std::max(t - 1, 0)];
  const double m2 = means_[std::max(t - 2, 0)];
  const double m3 = means_[std::max(t - 3, 0)];
  const double e = mean * J[2] + m1 * (J[3] - J[2]) + m2 * (J[4] - J[3]) - m3 * J[4];
  // A non-negative e is divided by J[0] and a negative e by J[1].
  const double factor = 1 + e / (e >= 0 ? J[0] : J[1]);
  long long cumulative[kEffectBins];
  long long above = 0;
  // cumulative[b] counts the pixels in bin b and above.
  for (int b = kEffectBins - 1; b >= 0; --b) {
    above += count[b];
    cumulative[b] = above;
  }
  // A running sum adds the same terms in the same order as summing each average afresh.
  double sum = 0.0;
  for (int b = 0; b < kEffectBins; ++b) {
    // Counts are scaled to 0..255 over a 1864-pixel profile, and results above 255 are capped. For
    // example, 932 pixels gives 932 * 255 / 1864 = 127.
    sum += params_.D[std::min<long long>(255, cumulative[b] * 255 / kProfileWidth)];
    // scaled_[b] is the mean of the D entries for bins 0..b, times factor.
    scaled_[b] = sum / (b + 1) * factor;
  }
}

void EffectChannel::StoreLine(int t) {
  // The gain index is the distance from the bottom line, so the last kEffectGainLines lines get
  // their own gains and all earlier lines share L[kEffectGainLines - 1].
  const double gain = params_.L[std::min(kEffectGainLines - 1, height_ - 1 - t)];
  int* levels = levels_.data();
  EffectLevels(scaled_, values_.data(), bins_.data(), gain, width_, levels);
  uint8_t* line = Line(out_, t) + 2 * channel_;
  for (int x = 0; x < width_; ++x) {
    // Levels are written as native-order 16-bit values with memcpy, at a 6-byte pixel stride.
    const uint16_t level = static_cast<uint16_t>(levels[x]);
    std::memcpy(line + 6 * static_cast<size_t>(x), &level, sizeof level);
  }
}

}  // namespace qx
