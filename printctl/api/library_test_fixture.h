// Tests of the library as a process that has loaded it: the attach step has run in the test process
// (own IPC namespace, scaled clock, own printer simulator), and children (qx::testing::ChildProcess)
// attach with AttachLibrary as further processes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "api/library_globals.h"
#include "api/library_startup.h"
#include "link/device_path_table.h"
#include "link/shared_state_test_fixture.h"
#include "sim/testing/sim_fixture.h"

namespace qx::testing {

// Attaches as the library entry does, with the test program as the module.
inline void AttachLibrary() {
  printctl::ProcessAttach(plat::ModuleFromAddress(reinterpret_cast<const void*>(&AttachLibrary)));
}

class AttachedLibraryTest : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    AttachLibrary();
  }
  void TearDown() override {
    printctl::ProcessDetach();
    printctl::g_interfaceName.store(nullptr);
    SimulatorTest::TearDown();
  }

  // A printer of the 23 family on the simulator, its path registered as a search would: its usbNo.
  int32_t AddRegisteredPrinter(const std::string& serial, std::shared_ptr<sim::Family> family = nullptr) {
    auto function = AddPrinter(serial, kListedProductId, std::move(family));
    if (!function) return -1;
    return printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
  }

  printctl::UsbBusyRecord& busy(int32_t usbNo) { return printctl::GetQxddat()->UsbBusyTable[usbNo]; }

  static constexpr uint16_t kListedProductId = 0x2100;  // family 2100 of the model table
};

}  // namespace qx::testing
