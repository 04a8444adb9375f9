// A caller's band for the image transfers of the 4k tests: pixels of `channels` samples of
// `sampleBytes` each, rows stored bottom-up (positive row stride) or top-down (negative), with
// `padding` bytes after each row, every sample a value of its position.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "profile/build_exports.h"

namespace qx::testing {

class TestBand4k {
 public:
  // The sample of channel `c` at column x of row y from the top.
  using Value = uint16_t (*)(uint32_t x, uint32_t y, uint32_t c);

  TestBand4k(uint32_t width, uint32_t height, uint32_t channels, uint32_t sampleBytes, bool bottomUp, Value value,
             uint32_t padding = 2)
      : width_(width), height_(height), channels_(channels), sampleBytes_(sampleBytes), value_(value) {
    const uint32_t stride = width * channels * sampleBytes + padding;
    pixels_.assign(static_cast<size_t>(stride) * height, 0xEE);
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* row = pixels_.data() + static_cast<size_t>(bottomUp ? height - 1 - y : y) * stride;
      for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t c = 0; c < channels; ++c) {
          const uint16_t v = value(x, y, c);
          uint8_t* at = row + (static_cast<size_t>(x) * channels + c) * sampleBytes;
          if (sampleBytes == 1) {
            *at = static_cast<uint8_t>(v);
          } else {
            std::memcpy(at, &v, 2);
          }
        }
      }
    }
    band_.baseAddr = pixels_.data();
    band_.rowBytes = bottomUp ? static_cast<int32_t>(stride) : -static_cast<int32_t>(stride);
    band_.bounds = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  }

  QXDBandImageParams* band() { return &band_; }
  // Channel `c` as a plane of samples, rows from the top, each passed through `f`.
  template <class F>
  std::vector<uint16_t> Plane(uint32_t c, F f) const {
    std::vector<uint16_t> plane;
    for (uint32_t y = 0; y < height_; ++y) {
      for (uint32_t x = 0; x < width_; ++x) plane.push_back(f(value_(x, y, c)));
    }
    return plane;
  }
  std::vector<uint16_t> Plane(uint32_t c) const {
    return Plane(c, [](uint16_t v) { return v; });
  }

 private:
  uint32_t width_, height_, channels_, sampleBytes_;
  Value value_;
  std::vector<uint8_t> pixels_;
  QXDBandImageParams band_{};
};

}  // namespace qx::testing
