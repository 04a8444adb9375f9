// Small bands for the filter tests: a pixel block with either row order and optional row padding,
// addressed by image coordinates from the top row.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/imaging_types.h"

namespace qx::testing {

// Pixels of three samples of type T (uint8_t: a 24-bit band, uint16_t: a 16-bit band).
template <typename T>
class FilterTestBand {
 public:
  FilterTestBand(int width, int height, bool topDown, int padBytes = 0)
      : m_width(width), m_height(height), m_topDown(topDown),
        m_stride(width * 3 * static_cast<int>(sizeof(T)) + padBytes),
        m_block(static_cast<size_t>(m_stride) * static_cast<size_t>(height > 0 ? height : 0) + 1, 0xA5) {
    m_band.baseAddr = m_block.data();
    m_band.rowBytes = topDown ? -m_stride : m_stride;
    m_band.bounds = {0, 0, width, height};
  }
  FilterTestBand(const FilterTestBand& other) : FilterTestBand(other.m_width, other.m_height, other.m_topDown,
                                                               other.m_stride - other.m_width * 3 * static_cast<int>(sizeof(T))) {
    m_block = other.m_block;
    m_band.baseAddr = m_block.data();
  }
  FilterTestBand& operator=(const FilterTestBand&) = delete;

  QXDBandImageParams* band() { return &m_band; }
  uint8_t* block() { return m_block.data(); }
  int width() const { return m_width; }
  int height() const { return m_height; }

  T& at(int x, int y, int ch) { return *Sample(x, y, ch); }
  T at(int x, int y, int ch) const { return *const_cast<FilterTestBand*>(this)->Sample(x, y, ch); }

  void Fill(T value) {
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        for (int ch = 0; ch < 3; ++ch) at(x, y, ch) = value;
  }
  void FillRandom(std::mt19937& rng, int maxValue) {
    std::uniform_int_distribution<int> d(0, maxValue);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        for (int ch = 0; ch < 3; ++ch) at(x, y, ch) = static_cast<T>(d(rng));
  }
  // The samples packed from the top row down, for comparisons.
  std::vector<T> Image() const {
    std::vector<T> out;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        for (int ch = 0; ch < 3; ++ch) out.push_back(at(x, y, ch));
    return out;
  }
  // The whole block, padding included, to check that nothing outside the pixels was written.
  const std::vector<uint8_t>& Block() const { return m_block; }

 private:
  T* Sample(int x, int y, int ch) {
    const int memoryRow = m_topDown ? y : m_height - 1 - y;
    uint8_t* p = m_block.data() + static_cast<size_t>(m_stride) * memoryRow + (static_cast<size_t>(x) * 3 + ch) * sizeof(T);
    return reinterpret_cast<T*>(p);
  }

  int m_width;
  int m_height;
  bool m_topDown;
  int m_stride;
  std::vector<uint8_t> m_block;
  QXDBandImageParams m_band{};
};

using Band24 = FilterTestBand<uint8_t>;
using Band16 = FilterTestBand<uint16_t>;

}  // namespace qx::testing
