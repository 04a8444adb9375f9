// Tests of the link layer in a process that has attached it as the library's attach does: the link
// layer's attach step has run in the test process (own IPC namespace, scaled clock, own printer
// simulator), and children (qx::testing::ChildProcess) attach with AttachLinkLayer as further
// processes. The engines' and the library's attached tests build on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "link/device_path_table.h"
#include "link/link_globals.h"
#include "link/link_startup.h"
#include "link/qxddat_section.h"
#include "link/shared_state_test_fixture.h"
#include "sim/testing/sim_fixture.h"

namespace qx::testing {

// The test program, as the module the library's attach stores.
inline plat::ModuleHandle TestModule() { return plat::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

// The USB id hand-over with which the library's attach ends.
inline void HandUsbIdsAsAttachDoes() {
  if constexpr (printctl::BuildProfile::kHandsUsbIdsToInterface) printctl::HandSupportedUsbIdsToInterface();
}

// The link layer's attach, with nothing of the engines to clear at the first attach.
inline void AttachLinkLayer() {
  printctl::AttachLink(TestModule(), nullptr);
  HandUsbIdsAsAttachDoes();
}

class AttachedLinkTest : public SimulatorTest {
 protected:
  explicit AttachedLinkTest(uint32_t timeScale = 100) : SimulatorTest(timeScale) {}
  void SetUp() override {
    SimulatorTest::SetUp();
    Attach();
  }
  void TearDown() override {
    Detach();
    printctl::g_interfaceName.store(nullptr);
    SimulatorTest::TearDown();
  }

  // What the fixture attaches and detaches: the layers up to the one under test.
  virtual void Attach() { AttachLinkLayer(); }
  virtual void Detach() { printctl::DetachLink(); }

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
