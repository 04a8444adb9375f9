// Tests of a binary engine (models 2600 and 52): the engines attached as the library's attach does, and
// a printer of the model on the simulator, registered as a search would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "engines/binary/binary_engine_test_support.h"
#include "engines/engine_test_fixture.h"
#include "engines/print_job_test_support.h"
#include "link/device_path_table.h"
#include "link/send_image_print_lock.h"
#include "sim/virtual_device.h"

namespace qx::testing {

template <class Family, class State, sim::FunctionSpec (*MakeSpec)(const std::shared_ptr<Family>&),
          int16_t kPrinterID>
class BinaryEngineTest : public AttachedEngineTest {
 protected:
  explicit BinaryEngineTest(uint32_t timeScale = 100) : AttachedEngineTest(timeScale) {}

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
  QXDIDinfo AddPrinter(State state, const char* serial) {
    family = std::make_shared<Family>(std::move(state));
    EXPECT_NE(simulator().AddDevice({serial, {MakeSpec(family)}}), nullptr);
    auto function = Function(serial);
    EXPECT_TRUE(function);
    device = function;
    QXDIDinfo record{};
    record.usbNo = static_cast<int16_t>(
        printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str()));
    record.printerID = kPrinterID;
    return record;
  }

  // Whether this process could take the printer's send lock now (it is given back at once).
  static bool SendLockFree(int16_t usbNo) {
    if (!printctl::LockSendImagePrint(usbNo)) return false;
    printctl::UnlockSendImagePrint(usbNo);
    return true;
  }

  std::shared_ptr<Family> family;
  std::shared_ptr<sim::DeviceFunction> device;
};

}  // namespace qx::testing
