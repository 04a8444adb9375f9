// Helpers of the 23 engine's image-pipeline tests: product files of the test's own written beside the
// program (where the engine looks for them) under names no other test uses, and small bands.
#pragma once

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/generators/effect_csv_writer.h"
#include "imaging/own_module.h"
#include "qx_types.h"

namespace qx::testing {

// A file beside the program for the test's duration; `name()` is what an engine field takes.
class ProductTestFile {
 public:
  ProductTestFile(const std::string& suffix, const std::string& content) {
    static std::atomic<int> counter{0};
    name_ = "pipeline-test-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) + suffix;
    path_ = OwnModuleFolder() + name_;
    std::ofstream out(path_, std::ios::binary);
    out << content;
  }
  ~ProductTestFile() { std::remove(path_.c_str()); }
  ProductTestFile(const ProductTestFile&) = delete;
  ProductTestFile& operator=(const ProductTestFile&) = delete;

  const char* name() const { return name_.c_str(); }

 private:
  std::string name_, path_;
};

// One region set of an effect file: boundaries x1, x2, y, then level, count, alone, support of each
// of the four regions.
using RegionSet = std::array<int32_t, 19>;

// Every region qualifies as soon as it holds one sample: the judgement answers 0.
inline RegionSet AnyRegionQualifies() {
  RegionSet set{1, 2, 1};
  for (int r = 0; r < 4; ++r) set[3 + 4 * r] = 0, set[4 + 4 * r] = 1, set[5 + 4 * r] = 1, set[6 + 4 * r] = 1;
  return set;
}
// No sample ever reaches the level: the judgement answers 1.
inline RegionSet NoRegionQualifies() {
  RegionSet set = AnyRegionQualifies();
  for (int r = 0; r < 4; ++r) set[3 + 4 * r] = 65536;
  return set;
}

// The input tables and region sets of an effect parameter file; the rest leaves the samples as the
// input tables give them.
struct EffectFileValues {
  std::array<std::array<int32_t, 256>, 3> inputTables{};
  // Region sets in file order: reverse "KG", reverse "L", skip "KG", skip "L".
  std::array<RegionSet, 4> regions{NoRegionQualifies(), NoRegionQualifies(), NoRegionQualifies(),
                                   NoRegionQualifies()};

  // Tables that scale each 8-bit value to 16 bits (value x 257).
  static EffectFileValues Scaling() {
    EffectFileValues values;
    for (auto& table : values.inputTables) {
      for (int i = 0; i < 256; ++i) table[i] = i * 257;
    }
    return values;
  }

  // The file's text; the columns not set here take their neutral values.
  std::string Text() const {
    std::string text = std::string(data::kEffectCsvHeader[0]) + data::kEffectCsvHeader[1];
    for (int c = 0; c < data::kEffectCsvLines; ++c) {
      text += data::EffectCsvLine(c, [&](int column) {
        if (column >= 4 && column <= 6) return std::to_string(inputTables[column - 4][c]);
        if (column == 20) return std::to_string(regions[c / 19][c % 19]);
        return data::NeutralEffectValue(column, c);
      });
    }
    return text;
  }
};

// A ColorTable3D grid whose every node holds the same output colour.
inline std::string UniformGrid(uint8_t blue, uint8_t green, uint8_t red) {
  std::string grid;
  for (int node = 0; node < 17 * 17 * 17; ++node) grid += {static_cast<char>(blue), static_cast<char>(green),
                                                           static_cast<char>(red)};
  return grid;
}

// A small top-down 24-bit band whose pixels the test owns.
struct TestBand24 {
  std::vector<uint8_t> pixels;
  QXDBandImageParams band{};

  TestBand24(int32_t width, int32_t height, uint8_t (*value)(int32_t x, int32_t y, int32_t channel))
      : pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        for (int32_t c = 0; c < 3; ++c) pixels[(static_cast<size_t>(y) * width + x) * 3 + c] = value(x, y, c);
      }
    }
    band.baseAddr = pixels.data();
    band.rowBytes = -3 * width;
    band.bounds = QXRect{0, 0, width, height};
  }
  uint8_t At(int32_t x, int32_t y, int32_t channel) const {
    return pixels[(static_cast<size_t>(y) * (band.bounds.right) + x) * 3 + channel];
  }
};

// A top-down 16-bit band of the same size for the effect's output.
struct TestBand16 {
  std::vector<uint16_t> samples;
  QXDBandImageParams band{};

  TestBand16(int32_t width, int32_t height) : samples(static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    band.baseAddr = reinterpret_cast<uint8_t*>(samples.data());
    band.rowBytes = -6 * width;
    band.bounds = QXRect{0, 0, width, height};
  }
  uint16_t At(int32_t x, int32_t y, int32_t channel) const {
    return samples[(static_cast<size_t>(y) * (band.bounds.right) + x) * 3 + channel];
  }
};

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace qx::testing
