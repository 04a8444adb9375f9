// Helpers of the engine tests: caller's blocks of an exact size (so that the sanitizer build sees any
// read past them), sample records, and an engine whose deletion can be observed.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engines/dll_func.h"
#include "engines/print_data.h"
#include "profile/build_exports.h"

namespace qx::testing {

// A caller's heap block of exactly `size` bytes holding the first bytes of `source`.
inline std::unique_ptr<uint8_t[]> ExactCopy(const void* source, size_t size) {
  auto block = std::make_unique<uint8_t[]>(size);
  std::memcpy(block.get(), source, size);
  return block;
}

// A caller's table of `count` values counting up from `first`.
template <class T>
std::unique_ptr<T[]> CountingTable(size_t count, T first) {
  auto table = std::make_unique<T[]>(count);
  for (size_t i = 0; i < count; ++i) table[i] = static_cast<T>(first + i);
  return table;
}

// A band over pixels the caller owns: `rows` rows of |rowBytes| bytes, each byte distinct.
struct CallerBand {
  std::vector<uint8_t> pixels;
  QXDBandImageParams band{};

  CallerBand(int32_t width, int32_t rows, int32_t rowBytes, int32_t left = 0, int32_t top = 0)
      : pixels(static_cast<size_t>(rows) * static_cast<size_t>(rowBytes < 0 ? -rowBytes : rowBytes)) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 3);
    band.baseAddr = pixels.data();
    band.rowBytes = rowBytes;
    band.bounds = QXRect{left, top, left + width, top + rows};
  }
};

// A print-parameter record of the version and print size, every later field 0.
inline QXAPrinterParams PrinterParams(uint32_t ver, int16_t width, int16_t height) {
  QXAPrinterParams p{};
  p.ver = ver;
  p.printPixel[0] = width;
  p.printPixel[1] = height;
  return p;
}

// An image-effect record with every selection at its default.
inline QXAImageEffectParams DefaultEffect(uint32_t ver) {
  QXAImageEffectParams e{};
  e.ver = ver;
  e.ColorTabel = e.DLLColorTabel = e.ContrastTabel = -1;
  e.sharpness0 = e.sharpness1 = e.gamma = e.printMode = e.linesharpness = -1;
  return e;
}

// An engine that counts its deletions, in order.
class ProbeEngine : public printctl::CDllFunc {
 public:
  ProbeEngine(std::atomic<int>* deleted, int id = 0, std::vector<int>* order = nullptr)
      : CDllFunc(15), deleted_(deleted), id_(id), order_(order) {}
  ~ProbeEngine() override {
    if (order_ != nullptr) order_->push_back(id_);
    deleted_->fetch_add(1);
  }

 private:
  std::atomic<int>* deleted_;
  int id_;
  std::vector<int>* order_;
};

// A job whose deletion shows through its engine.
inline printctl::CPrintData* ProbedJob(std::atomic<int>* deleted, int id = 0, std::vector<int>* order = nullptr) {
  auto* data = new printctl::CPrintData();
  data->runningEngine = std::make_unique<ProbeEngine>(deleted, id, order);
  return data;
}

}  // namespace qx::testing
