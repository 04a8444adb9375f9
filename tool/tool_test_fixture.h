// The tool's printer access against the in-process simulator: Qormant loaded by name from beside the
// test program, as the tool loads it, and QX-R85 printers of the simulator's 23 family.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/family23/family23.h"
#include "sim/testing/sim_fixture.h"
#include "tool/import_api_qormant.h"
#include "tool/usb_printer_ctrl.h"

namespace qx::testing {

using Frame = std::vector<uint8_t>;

class ToolPrinterTest : public ::testing::Test, public SimulatorCalls<ToolPrinterTest> {
  friend class SimulatorCalls<ToolPrinterTest>;

 protected:
  // The link's read bound is half a second of real time at this scale: room for a loaded machine.
  static constexpr uint32_t kTimeScale = 20;

  ToolPrinterTest() : isolation_(kTimeScale) {}
  void SetUp() override {
    session_.Start();
    ASSERT_TRUE(tool::g_QormantApi.Load());
  }
  void TearDown() override { session_.Stop(); }


  // A QX-R85 answered by a 23-family printer of `config`.
  std::shared_ptr<sim::Family23> AddR85(sim::Printer23Config config = {}, const std::string& serial = "5A1234") {
    config.line = sim::Line23::kR85;
    auto family = std::make_shared<sim::Family23>(std::move(config));
    sim::DeviceSpec spec{serial, {sim::MakeFunctionSpec23(family)}, driverOfNewDevices()};
    EXPECT_EQ(spec.functions[0].productId, tool::CUSBPrinterCtrl::kProductId);
    EXPECT_NE(simulator().AddDevice(std::move(spec)), nullptr);
    return family;
  }
  // A QX-R85 whose answers the test scripts.
  std::shared_ptr<sim::ScriptedFamily> AddScriptedR85(const std::string& serial = "5A1234") {
    return AddScriptedPrinter(serial, tool::CUSBPrinterCtrl::kProductId);
  }
  // Every transfer the printer took, in order.
  std::vector<Frame> Sent(const std::string& serial = "5A1234") const {
    auto function = Function(serial);
    return function ? function->bulkOutTransfers() : std::vector<Frame>{};
  }

  ScopedIsolation isolation_;
  SimulatorSession session_;
  // Never loaded: a link given it finds nothing through Qormant and falls back to Qorvane.
  tool::CImportApi_Qormant noQormant_;
};

}  // namespace qx::testing
