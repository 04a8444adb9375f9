// A simulator with printers of two vendors, for the libraries that are told which ids to look for:
// in enumeration order SER001 (7F3E:0101), SER002 (1234:0101), SER003 (7F3E:0102).
#pragma once

#include <memory>
#include <string>

#include "sim/testing/sim_fixture.h"
#include "usbif/testing/usb_test_support.h"

namespace qx::testing {

class MixedPrintersTest : public SimulatorTest {
 protected:
  static constexpr uint16_t kOtherVendor = 0x1234;

  void SetUp() override {
    SimulatorTest::SetUp();
    first_ = AddPrinter("SER001", 0x0101, nullptr, "MDL:ONE;");
    sim::DeviceSpec spec{"SER002", {sim::FunctionSpec{}}, driverOfNewDevices()};
    spec.functions[0].vendorId = kOtherVendor;
    spec.functions[0].deviceId = "MDL:TWO;";
    other_ = simulator().AddDevice(spec)->function(0);
    third_ = AddPrinter("SER003", 0x0102, nullptr, "MDL:THREE;");
  }

  std::shared_ptr<sim::DeviceFunction> first_, other_, third_;
};

}  // namespace qx::testing
