// Tests of model 16's command set in the second build against the simulator's printer of the second
// build's kind: the link layer is attached, the printer registered at a slot as a search would, and a
// port of it opened as the print thread opens it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "profile/build_exports.h"
#include "link/link_test_fixture.h"
#include "link/model16/usb_printer16.h"
#include "link/usb_printer_ctrl_base_mtx.h"
#include "sim/model16/family16.h"

namespace qx::testing {

// The serial number and printer id of the simulator's model-16 printer of the second build's kind.
inline constexpr const char* kSerial16Second = "M16S01";
inline constexpr int16_t kPrinterID16 = 25;

// Adds the simulator's printer of the second build's kind to the session's simulator, in the
// state `change` leaves it, with `deviceId` in place of its own when given, and registers it at a slot
// as a search would: its record as the search lists it (empty when it could not be added).
inline QXDIDinfo AddSecondBuildPrinter16(SimulatorSession& session, std::shared_ptr<sim::Family16>& family16,
                                         std::shared_ptr<sim::DeviceFunction>& device16,
                                         const std::function<void(sim::Printer16State&)>& change,
                                         const std::string& deviceId) {
  sim::Printer16State state;
  state.kind = sim::Printer16Kind::kSecondBuild;
  if (change) change(state);
  family16 = std::make_shared<sim::Family16>(state);
  sim::FunctionSpec spec = sim::MakeFunctionSpec16(family16);
  if (!deviceId.empty()) spec.deviceId = deviceId;
  if (session.simulator().AddDevice({kSerial16Second, {spec}}) == nullptr) return {};
  device16 = session.Function(kSerial16Second);
  QXDIDinfo record{};
  record.usbNo = static_cast<int16_t>(
      printctl::RegisterDevicePath(device16->devicePath().c_str(), device16->hardwareId().c_str()));
  record.printerID = kPrinterID16;
  return record;
}

class Printer16SimTest : public AttachedLinkTest {
 protected:
  static constexpr int16_t kWidth16 = 2448;

  void SetUp() override {
    AttachedLinkTest::SetUp();
    QXUXInit();
  }
  void TearDown() override {
    if (family16) family16->Update([](sim::Printer16State& s) { s.buffersStuck = false; });
    AttachedLinkTest::TearDown();
  }

  // The printer of the second build's kind (AddSecondBuildPrinter16).
  QXDIDinfo AddPrinter16(const std::function<void(sim::Printer16State&)>& change = {},
                         const std::string& deviceId = {}) {
    return AddSecondBuildPrinter16(session_, family16, device16, change, deviceId);
  }

  // A port of the printer opened as the print thread opens it.
  static bool OpenPort16(printctl::CUSBPrinterCtrlBaseMtx& port) {
    return port.OpenPort(printctl::g_interfaceName.load(), 30000);
  }

  std::shared_ptr<sim::Family16> family16;
  std::shared_ptr<sim::DeviceFunction> device16;
};

}  // namespace qx::testing
