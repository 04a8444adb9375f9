#include "effect_channel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "effect_line_kernels.h"

namespace qx {
namespace {

constexpr int kRowPad = 1;           // one replicated pixel at each end of a window row
constexpr int kWorkPad = 3;          // three replicated pixels at each end of the work line
constexpr int kProfileWidth = 1864;  // the line width the profile table D is made for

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
      height_(in.height) {
  std::copy(params.E0, params.E0 + kEffectBins, responseIn_);
  std::copy(params.E1, params.E1 + kEffectBins, responseIn_ + kEffectBins);
  std::copy(params.E2, params.E2 + kEffectBins, responseOut_);
  std::copy(params.E3, params.E3 + kEffectBins, responseOut_ + kEffectBins);
}

bool EffectChannel::Allocate() {
  const size_t n = static_cast<size_t>(width_);
  const size_t rowLength = n + 2 * kRowPad;
  try {
    windowBlock_.assign(rowLength * kEffectWindowRows, 0.0);
    state_.assign(n, 0.0);
    work_.assign(n + 2 * kWorkPad, 0.0);
    output_.assign(n, 0.0);
    seconds_.assign(n, 0.0);
    terms_.assign(n, 0.0);
    kernelTerms_.assign(kernel_ >= 0 ? n : 0, 0.0);
    values_.assign(n, 0.0);
    bins_.assign(n, 0);
    levels_.assign(n, 0);
    means_.assign(static_cast<size_t>(height_), 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  for (int k = 0; k < kEffectWindowRows; ++k) {
    window_[k] = windowBlock_.data() + rowLength * k + kRowPad;
  }
  return true;
}

void EffectChannel::LoadWindowRow(double* row, int t) const {
  const uint8_t* line = Line(in_, t) + 2 * channel_;
  for (int x = 0; x < width_; ++x) {
    uint16_t sample;
    std::memcpy(&sample, line + 6 * static_cast<size_t>(x), sizeof sample);
    row[x] = sample;
  }
  row[-1] = row[0];
  row[width_] = row[width_ - 1];
}

void EffectChannel::RotateWindow(bool nextLoads) {
  double* recycled = window_[0];
  std::copy(window_ + 1, window_ + kEffectWindowRows, window_);
  window_[kEffectWindowRows - 1] = recycled;
  if (!nextLoads) {  // past the band's end the last line stays at the bottom
    std::memcpy(recycled - kRowPad, window_[kEffectWindowRows - 2] - kRowPad,
                sizeof(double) * (static_cast<size_t>(width_) + 2 * kRowPad));
  }
}

void EffectChannel::FirstPass() {
  const int n = width_;
  const bool withKernel = kernel_ >= 0;
  const double* x = window_[5];
  const double* s = state_.data();
  double* terms = terms_.data();
  double* kernelTerms = kernelTerms_.data();
  EffectNeighbourTerms(window_, n, params_.F, params_.G, withKernel ? params_.K + 8 * kernel_ : nullptr, terms,
                       kernelTerms);
  EffectResponses(x, s, terms, withKernel ? kernelTerms : nullptr, n, responseIn_, responseOut_, seconds_.data(),
                  output_.data(), work_.data() + kWorkPad);
}

void EffectChannel::SecondPass(int t) {
  const int n = width_;
  double* w = work_.data() + kWorkPad;
  for (int j = 1; j <= kWorkPad; ++j) {
    w[-j] = w[0];
    w[n - 1 + j] = w[n - 1];
  }
  EffectSmoothState(w, n, params_.H, state_.data());
  const int index = std::min(t, kEffectLines - 1);
  const int32_t* offsets[3] = {params_.A, params_.B, params_.C};
  const double offset = static_cast<double>(offsets[channel_][index]);
  EffectClampedValues(output_.data(), offset, n, values_.data(), bins_.data());
  std::memset(histogram_, 0, sizeof histogram_);
  for (const int bin : bins_) ++histogram_[bin];
}

void EffectChannel::ThirdPass(int t) {
  const double* J = params_.J;
  const int* count = histogram_;
  long long weighted = 0;
  for (int b = 0; b < kEffectBins; ++b) weighted += static_cast<long long>(b) * count[b];
  const double mean = static_cast<double>(weighted) / width_;
  means_[t] = mean;
  const double m1 = means_[std::max(t - 1, 0)];
  const double m2 = means_[std::max(t - 2, 0)];
  const double m3 = means_[std::max(t - 3, 0)];
  const double e = mean * J[2] + m1 * (J[3] - J[2]) + m2 * (J[4] - J[3]) - m3 * J[4];
  const double factor = 1 + e / (e >= 0 ? J[0] : J[1]);
  long long cumulative[kEffectBins];
  long long above = 0;
  for (int b = kEffectBins - 1; b >= 0; --b) {
    above += count[b];
    cumulative[b] = above;
  }
  // A running sum adds the same terms in the same order as summing each average afresh.
  double sum = 0.0;
  for (int b = 0; b < kEffectBins; ++b) {
    sum += params_.D[std::min<long long>(255, cumulative[b] * 255 / kProfileWidth)];
    scaled_[b] = sum / (b + 1) * factor;
  }
}

void EffectChannel::StoreLine(int t) {
  const double gain = params_.L[std::min(kEffectGainLines - 1, height_ - 1 - t)];
  int* levels = levels_.data();
  EffectLevels(scaled_, values_.data(), bins_.data(), gain, width_, levels);
  uint8_t* line = Line(out_, t) + 2 * channel_;
  for (int x = 0; x < width_; ++x) {
    const uint16_t level = static_cast<uint16_t>(levels[x]);
    std::memcpy(line + 6 * static_cast<size_t>(x), &level, sizeof level);
  }
}

void EffectChannel::Run() {
  for (int x = 0; x < width_; ++x) state_[x] = params_.inputTables[channel_][255];
  LoadWindowRow(window_[5], 0);
  const size_t rowBytes = sizeof(double) * (static_cast<size_t>(width_) + 2 * kRowPad);
  for (int k = 0; k < 5; ++k) std::memcpy(window_[k] - kRowPad, window_[5] - kRowPad, rowBytes);
  for (int k = 6; k < kEffectWindowRows; ++k) LoadWindowRow(window_[k], std::min(k - 5, height_ - 1));

  for (int t = 0; t < height_; ++t) {
    if (t > 0 && t + 5 < height_) LoadWindowRow(window_[10], t + 5);  // line 0 filled it already
    FirstPass();
    SecondPass(t);
    ThirdPass(t);
    StoreLine(t);
    RotateWindow(t + 6 < height_);
  }
}

}  // namespace qx
