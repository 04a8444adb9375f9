// Tests of model 2600's engine: the engines attached as the library's attach
// does, and a model 2600 of the simulator registered as a search would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engines/engine_test_fixture.h"
#include "engines/model2600/dll_func2600.h"
#include "engines/print_job_test_support.h"
#include "link/send_image_print_lock.h"
#include "sim/family2600.h"

namespace qx::testing {

class Engine2600Test : public AttachedEngineTest {
 public:
  static QXAPrinterParams Params(int16_t width, int16_t height);
  static QXAImageEffectParams Effect();
  struct Band;

 protected:
  void SetUp() override {
    AttachedEngineTest::SetUp();
    QXUXInit();
    Completions::Clear();
  }
  void TearDown() override {
    EXPECT_TRUE(JobThreadsEnd());
    AttachedEngineTest::TearDown();
  }

  // A printer on the simulator; its record.
  QXDIDinfo AddUnit(sim::Printer2600State state = {}, const char* serial = "E26001") {
    family = std::make_shared<sim::Family2600>(std::move(state));
    EXPECT_NE(simulator().AddDevice({serial, {sim::MakeFunctionSpec2600(family)}}), nullptr);
    auto function = Function(serial);
    EXPECT_TRUE(function);
    device = function;
    QXDIDinfo record{};
    record.usbNo = static_cast<int16_t>(
        printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str()));
    record.printerID = 50;
    return record;
  }

  std::shared_ptr<sim::Family2600> family;
  std::shared_ptr<sim::DeviceFunction> device;
};

inline QXAPrinterParams Engine2600Test::Params(int16_t width, int16_t height) {
  QXAPrinterParams p{};
  p.ver = 214;
  p.printPixel[0] = width;
  p.printPixel[1] = height;
  p.printCount = 1;
  return p;
}

inline QXAImageEffectParams Engine2600Test::Effect() {
  QXAImageEffectParams e{};
  e.ver = 106;
  e.ColorTabel = -1;
  e.DLLColorTabel = -1;
  e.ContrastTabel = -1;
  e.sharpness0 = -1;
  e.sharpness1 = -1;
  e.gamma = -1;
  e.printMode = -1;
  e.linesharpness = -1;
  e.overcoatMode = -1;
  e.backOverCoat = -1;
  e.sharpnessH = -1;
  e.sharpnessV = -1;
  e.lut = -1;
  e.autoContrast = -1;
  return e;
}

// A caller's band of blue-green-red pixels, bottom row first in memory; pixel
// (x, y) from the top is (x, y, x + y) in red, green, blue.
struct Engine2600Test::Band {
  Band(int32_t w, int32_t h) : pixels(static_cast<size_t>(w) * h * 3), band{nullptr, w * 3, {0, 0, w, h}} {
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = pixels.data() + static_cast<size_t>(h - 1 - y) * w * 3;
      for (int32_t x = 0; x < w; ++x) {
        row[x * 3 + 0] = static_cast<uint8_t>(x + y);
        row[x * 3 + 1] = static_cast<uint8_t>(y);
        row[x * 3 + 2] = static_cast<uint8_t>(x);
      }
    }
    band.baseAddr = pixels.data();
  }
  // The R-G-B rows the printer must receive, top row first, each sample through
  // `lut` when given.
  std::vector<uint8_t> Expected(const uint8_t* lut = nullptr) const {
    std::vector<uint8_t> out;
    const int32_t w = band.bounds.right, h = band.bounds.bottom;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t r = static_cast<uint8_t>(x), g = static_cast<uint8_t>(y), b = static_cast<uint8_t>(x + y);
        out.push_back(lut ? lut[r] : r);
        out.push_back(lut ? lut[256 + g] : g);
        out.push_back(lut ? lut[512 + b] : b);
      }
    }
    return out;
  }
  std::vector<uint8_t> pixels;
  QXDBandImageParams band;
};

class Engine2600PrintTest : public Engine2600Test {
 protected:
  int32_t Submit(const QXDIDinfo& record, const QXAPrinterParams& p, const QXAImageEffectParams& e, const Band& band,
                 int32_t nJid) {
    printctl::CDllFunc2600 engine;
    return engine.Func_QXUASendImagePrint(&p, &band.band, &e, 0, &Completions::Callback, nJid, &record);
  }

  // Whether this process could take the printer's send lock now (it is given
  // back at once).
  static bool SendLockFree(int16_t usbNo) {
    if (!printctl::LockSendImagePrint(usbNo)) return false;
    printctl::UnlockSendImagePrint(usbNo);
    return true;
  }
};

}  // namespace qx::testing
