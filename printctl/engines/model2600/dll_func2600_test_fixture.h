// Tests of model 2600's engine: the engines attached as the library's attach
// does, and a model 2600 of the simulator registered as a search would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engines/binary_engine_test_support.h"
#include "engines/engine_test_fixture.h"
#include "engines/model2600/dll_func2600.h"
#include "engines/print_job_test_support.h"
#include "link/send_image_print_lock.h"
#include "sim/family2600.h"

namespace qx::testing {

class Engine2600Test : public AttachedEngineTest {
 public:
  static QXAPrinterParams Params(int16_t width, int16_t height) { return BinaryParams(width, height); }
  static QXAImageEffectParams Effect() { return BinaryEffect(); }
  using Band = BinaryBand;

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
