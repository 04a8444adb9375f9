// Tests of the 23 family's engine against the simulator's printer of the family: the library is
// attached and initialised, and a unit is registered at a slot as a search would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engines/engine_test_fixture.h"
#include "engines/family23/dll_func23.h"
#include "link/captured_log_test_support.h"
#include "link/log_settings.h"
#include "link/log_writer.h"
#include "sim/family23/family23.h"

namespace qx::testing {

class Engine23Test : public AttachedEngineTest {
 protected:
  using AttachedEngineTest::AttachedEngineTest;
  static constexpr const char* kSerial = "E23001";

  void SetUp() override {
    AttachedEngineTest::SetUp();
    QXUXInit();
  }

  void TearDown() override {
    log_.Stop();
    AttachedEngineTest::TearDown();
  }

  // A unit of `printerId` configured by `change`, answered by `family` when given: its device slot.
  int32_t AddUnit(int printerId, const std::function<void(sim::Printer23Config&)>& change = {},
                  std::shared_ptr<sim::Family23> given = nullptr) {
    auto config = sim::Printer23Config::ForPrinterId(printerId);
    EXPECT_TRUE(config.has_value()) << printerId;
    if (!config) return -1;
    if (change) change(*config);
    family = given ? given : std::make_shared<sim::Family23>();
    family->Configure(*config);
    if (simulator().AddDevice({kSerial, {sim::MakeFunctionSpec23(family)}}) == nullptr) return -1;
    device = Function(kSerial);
    if (!device) return -1;
    return printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str());
  }

  static QXDIDinfo Record(int32_t usbNo, int16_t printerID) {
    QXDIDinfo record{};
    record.usbNo = static_cast<int16_t>(usbNo);
    record.printerID = printerID;
    return record;
  }

  // Transfers of the printer that asked for its information block.
  size_t InfoRequests() const {
    size_t n = 0;
    for (const auto& t : device->bulkOutTransfers()) n += t.size() == 4 && t[0] == 0x1B && t[1] == 0x56 && t[2] == 0x32;
    return n;
  }

  // Lines of the library's log from here on, at TRACE and above.
  void CaptureLog() { log_.Start(printctl::kLogTrace); }
  std::string LogText() const { return log_.Text(); }

  std::shared_ptr<sim::Family23> family;
  std::shared_ptr<sim::DeviceFunction> device;
  printctl::CDllFunc23 engine;

 private:
  CapturedLog log_{"engine.log"};
};

}  // namespace qx::testing
