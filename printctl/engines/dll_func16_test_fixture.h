// Tests of model 16's engine against the simulator's model-16 printer: the library is attached and
// initialised, and the printer is registered at a slot as a search would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engines/dll_func16.h"
#include "engines/engine_test_fixture.h"
#include "link/log_settings.h"
#include "link/log_writer.h"
#include "sim/family16.h"

namespace qx::testing {

class Engine16Test : public AttachedEngineTest {
 protected:
  static constexpr const char* kSerial = "M16001";

  void SetUp() override {
    AttachedEngineTest::SetUp();
    QXUXInit();
  }
  void TearDown() override {
    if (savedLog_) printctl::g_logSettings = *savedLog_;
    AttachedEngineTest::TearDown();
  }

  // The printer in the state `change` leaves it: its record as the search lists it.
  QXDIDinfo AddPrinter16(const std::function<void(sim::Printer16State&)>& change = {}) {
    sim::Printer16State state;
    if (change) change(state);
    family = std::make_shared<sim::Family16>(state);
    if (simulator().AddDevice({kSerial, {sim::MakeFunctionSpec16(family)}}) == nullptr) return {};
    device = Function(kSerial);
    QXDIDinfo record{};
    record.usbNo = static_cast<int16_t>(
        printctl::RegisterDevicePath(device->devicePath().c_str(), device->hardwareId().c_str()));
    record.printerID = printctl::CDllFunc16::kPrinterID;
    return record;
  }

  void CaptureLog() {
    savedLog_ = printctl::g_logSettings;
    logFile_ = folder_.path() + "engine16.log";
    printctl::g_logSettings.output = true;
    snprintf(printctl::g_logSettings.fileName, sizeof printctl::g_logSettings.fileName, "%s", logFile_.c_str());
    printctl::g_logSettings.level = printctl::kLogTrace;
  }
  bool Logged(const std::string& line) const {
    std::ifstream in(logFile_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find(line) != std::string::npos;
  }

  std::shared_ptr<sim::Family16> family;
  std::shared_ptr<sim::DeviceFunction> device;
  printctl::CDllFunc16 engine;

 private:
  TempFolder folder_;
  std::optional<printctl::LogSettings> savedLog_;
  std::string logFile_;
};

}  // namespace qx::testing
