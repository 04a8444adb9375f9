#include "image_effect23.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "band_layout.h"
#include "effect_levels.h"
#include "effect_line_kernels.h"

namespace qx {
namespace {

constexpr int kRowPad = 3;           // one replicated pixel at each end of a window row
constexpr int kWorkPad = 9;          // three replicated pixels at each end of the work line
constexpr int kProfileWidth = 1864;  // the line width the profile table D is made for

// Index into a 2 x 128 response table: the bins of non-negative differences (trunc(d) >> 9, 127 above
// 65535) first, then those of negative ones ((-trunc(d)) >> 9, 127 below -65535). NaN counts as 0.
// Branch-free, as the sign of a difference is as good as random.
inline int SignedBin(double diff) {
  double c = diff == diff ? diff : 0.0;
  c = c < 65535.5 ? c : 65535.5;
  c = c > -65535.5 ? c : -65535.5;
  const int t = static_cast<int>(c);
  const int sign = t >> 31;
  return (((t ^ sign) - sign) >> 9) + (sign & kEffectBins);
}

}  // namespace

CImageEffect23::CImageEffect23() = default;
CImageEffect23::~CImageEffect23() = default;

bool CImageEffect23::LoadParameterFile(const char* path, EffectParams* params) {
  return ReadEffectParameterCsv(path, params) == 0;
}

bool CImageEffect23::Allocate() {
  const size_t n = static_cast<size_t>(samples_);
  const size_t rowLength = n + 2 * kRowPad;
  try {
    windowBlock_.assign(rowLength * kEffectWindowRows, 0.0);
    state_.assign(n, 0.0);
    work_.assign(n + 2 * kWorkPad, 0.0);
    output_.assign(n, 0.0);
    terms_.assign(n, 0.0);
    kernelTerms_.assign(kernel_ >= 0 ? n : 0, 0.0);
    seconds_.assign(n, 0.0);
    signedBins_.assign(n, 0);
    values_.assign(n, 0.0);
    bins_.assign(n, 0);
    stored_.assign(n, 0);
    means_.assign(static_cast<size_t>(height_) * 3, 0.0);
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

void CImageEffect23::ReleaseBuffers() {
  for (auto* buffer :
       {&windowBlock_, &state_, &work_, &output_, &terms_, &kernelTerms_, &seconds_, &values_, &means_}) {
    std::vector<double>().swap(*buffer);
  }
  std::vector<int>().swap(signedBins_);
  std::vector<uint8_t>().swap(bins_);
  std::vector<uint16_t>().swap(stored_);
  std::fill(std::begin(window_), std::end(window_), nullptr);
}

void CImageEffect23::LoadWindowRow(double* row, const uint8_t* line) const {
  for (int i = 0; i < samples_; ++i) {
    uint16_t sample;
    std::memcpy(&sample, line + 2 * static_cast<size_t>(i), sizeof sample);
    row[i] = sample;
  }
  for (int c = 0; c < 3; ++c) {
    row[c - 3] = row[c];
    row[samples_ + c] = row[samples_ - 3 + c];
  }
}

void CImageEffect23::RotateWindow(bool nextLoads) {
  double* recycled = window_[0];
  std::copy(window_ + 1, window_ + kEffectWindowRows, window_);
  window_[kEffectWindowRows - 1] = recycled;
  if (!nextLoads) {  // past the band's end the last line stays at the bottom
    std::memcpy(recycled - kRowPad, window_[kEffectWindowRows - 2] - kRowPad,
                sizeof(double) * (static_cast<size_t>(samples_) + 2 * kRowPad));
  }
}

void CImageEffect23::FirstPass() {
  const EffectParams& p = *params_;
  const int n = samples_;
  const bool withKernel = kernel_ >= 0;
  const double* x = window_[5];
  const double* s = state_.data();
  double* terms = terms_.data();
  double* kernelTerms = kernelTerms_.data();
  EffectNeighbourTerms(window_, n, p.F, p.G, withKernel ? p.K + 8 * kernel_ : nullptr, terms, kernelTerms);
  double* out = output_.data();
  double* w = work_.data() + kWorkPad;
  double* e = seconds_.data();
  int* bins = signedBins_.data();
  // Three short dependency chains per sample in place of one long one, so that many samples overlap.
  for (int i = 0; i < n; ++i) {
    const double diff = s[i] - x[i];
    e[i] = (diff * responseIn_[SignedBin(diff)] + x[i]) - x[i];
    bins[i] = SignedBin(e[i]);
  }
  for (int i = 0; i < n; ++i) {
    const double y = (terms[i] + (x[i] - e[i] * responseOut_[bins[i]])) + (withKernel ? kernelTerms[i] : 0.0);
    out[i] = y;
    bins[i] = SignedBin(s[i] - y);
  }
  for (int i = 0; i < n; ++i) {
    w[i] = out[i] + (s[i] - out[i]) * responseIn_[bins[i]];
  }
}

void CImageEffect23::SecondPass() {
  const EffectParams& p = *params_;
  const int n = samples_;
  double* w = work_.data() + kWorkPad;
  for (int j = 1; j <= 3; ++j) {
    for (int c = 0; c < 3; ++c) {
      w[c - 3 * j] = w[c];
      w[n - 3 + 3 * j + c] = w[n - 3 + c];
    }
  }
  EffectSmoothState(w, n, p.H, state_.data());
  const int index = std::min(line_, kEffectLines - 1);
  const double offsets[3] = {static_cast<double>(p.A[index]), static_cast<double>(p.B[index]),
                             static_cast<double>(p.C[index])};
  std::memset(histogram_, 0, sizeof histogram_);
  const double* y = output_.data();
  double* values = values_.data();
  uint8_t* bins = bins_.data();
  for (int i = 0; i < n; i += 3) {
    for (int c = 0; c < 3; ++c) {
      const double v = offsets[c] + y[i + c];
      const double clamped = v > 65535.0 ? 65535.0 : (v > 0.0 ? v : 0.0);  // NaN as 0
      const int bin = static_cast<int>(clamped) >> 9;
      ++histogram_[c][bin];
      values[i + c] = clamped;
      bins[i + c] = static_cast<uint8_t>(bin);
    }
  }
}

void CImageEffect23::ThirdPass() {
  const EffectParams& p = *params_;
  const int t = line_;
  for (int c = 0; c < 3; ++c) {
    const int* count = histogram_[c];
    long long weighted = 0;
    for (int b = 0; b < kEffectBins; ++b) weighted += static_cast<long long>(b) * count[b];
    const double mean = static_cast<double>(weighted) / width_;
    means_[3 * static_cast<size_t>(t) + c] = mean;
    const double m1 = means_[3 * static_cast<size_t>(std::max(t - 1, 0)) + c];
    const double m2 = means_[3 * static_cast<size_t>(std::max(t - 2, 0)) + c];
    const double m3 = means_[3 * static_cast<size_t>(std::max(t - 3, 0)) + c];
    const double e = mean * j2_ + m1 * j32_ + m2 * j43_ - m3 * j4_;
    factor_[c] = 1 + e / (e >= 0 ? j0_ : j1_);
    long long cumulative[kEffectBins];
    long long above = 0;
    for (int b = kEffectBins - 1; b >= 0; --b) {
      above += count[b];
      cumulative[b] = above;
    }
    // A running sum adds the same terms in the same order as summing each average afresh.
    double sum = 0.0;
    for (int b = 0; b < kEffectBins; ++b) {
      sum += p.D[std::min<long long>(255, cumulative[b] * 255 / kProfileWidth)];
      average_[c][b] = sum / (b + 1);
      scaled_[c][b] = average_[c][b] * factor_[c];
    }
  }
}

void CImageEffect23::StoreLine(uint8_t* line) {
  const int n = samples_;
  const double gain = params_->L[std::min(kEffectGainLines - 1, height_ - 1 - line_)];
  const double* values = values_.data();
  const uint8_t* bins = bins_.data();
  uint16_t* stored = stored_.data();
  for (int i = 0; i < n; i += 3) {
    for (int c = 0; c < 3; ++c) {
      stored[i + c] = ClampToLevel(scaled_[c][bins[i + c]] * values[i + c] * gain);
    }
  }
  std::memcpy(line, stored, sizeof(uint16_t) * static_cast<size_t>(n));
}

int CImageEffect23::DoEffect(const QXDBandImageParams* src, QXDBandImageParams* dst, const EffectParams* params,
                             int level, int topDown) {
  BandLayout in;
  BandLayout out;
  if (params == nullptr || GetBandLayout(src, 6, &in) != BandStatus::Ok ||
      GetBandLayout(dst, 6, &out) != BandStatus::Ok || out.width != in.width || out.height != in.height ||
      in.width > (INT32_MAX - 2 * kWorkPad) / 3 || !(params->J[0] >= 1) || !(params->J[1] >= 1)) {
    return 0;
  }
  params_ = params;
  kernel_ = level < 0 ? -1 : std::min(level, kEffectKernels - 1);
  width_ = in.width;
  height_ = in.height;
  samples_ = 3 * width_;
  j0_ = params->J[0];
  j1_ = params->J[1];
  j2_ = params->J[2];
  j32_ = params->J[3] - params->J[2];
  j43_ = params->J[4] - params->J[3];
  j4_ = params->J[4];
  std::copy(params->E0, params->E0 + kEffectBins, responseIn_);
  std::copy(params->E1, params->E1 + kEffectBins, responseIn_ + kEffectBins);
  std::copy(params->E2, params->E2 + kEffectBins, responseOut_);
  std::copy(params->E3, params->E3 + kEffectBins, responseOut_ + kEffectBins);
  std::fill(std::begin(factor_), std::end(factor_), 1.0);
  std::memset(histogram_, 0, sizeof histogram_);
  std::memset(average_, 0, sizeof average_);
  if (!Allocate()) {
    ReleaseBuffers();
    return 0;
  }
  auto lineOf = [&](const BandLayout& band, int t) { return band.Row(topDown ? t : height_ - 1 - t); };

  for (int i = 0; i < samples_; ++i) state_[i] = params->inputTables[i % 3][255];
  LoadWindowRow(window_[5], lineOf(in, 0));
  const size_t rowBytes = sizeof(double) * (static_cast<size_t>(samples_) + 2 * kRowPad);
  for (int k = 0; k < 5; ++k) std::memcpy(window_[k] - kRowPad, window_[5] - kRowPad, rowBytes);
  for (int k = 6; k < kEffectWindowRows; ++k) LoadWindowRow(window_[k], lineOf(in, std::min(k - 5, height_ - 1)));

  for (int t = 0; t < height_; ++t) {
    line_ = t;
    if (t > 0 && t + 5 < height_) LoadWindowRow(window_[10], lineOf(in, t + 5));  // line 0 filled it already
    FirstPass();
    SecondPass();
    ThirdPass();
    StoreLine(lineOf(out, t));
    RotateWindow(t + 6 < height_);
  }
  ReleaseBuffers();
  return 1;
}

}  // namespace qx
